#include "cli/shortest_number.hpp"

#include <charconv>

namespace rectifier::cli {

std::string shortestText(Single value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return {text, result.ptr};
}

}  // namespace rectifier::cli
