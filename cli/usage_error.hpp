#pragma once
// A command line that cannot be parsed (an unknown option, a stray argument, an
// option without its value): told as the engine's refusals are, most of them with a
// pointer to the help.

#include "engine/request_error.hpp"

namespace rectifier::cli {

class UsageError : public engine::RequestError {
public:
    using RequestError::RequestError;
};

}  // namespace rectifier::cli
