#pragma once
// What a fuzz target demands of the code it runs: a demand not met ends the run at
// once, so that the fuzzer keeps the input that broke it.

#include <cstdlib>

namespace rectifier::test_support {

inline void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace rectifier::test_support
