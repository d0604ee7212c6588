#include "engine/rounded_number.hpp"

#include <charconv>

namespace rectifier::engine {

namespace {

// Places before which a number is written with an exponent: beyond them the zeros a
// positional form needs would outnumber the digits.
constexpr int smallestPlainExponent = -5;
constexpr int largestPlainExponent = 14;

// The digits of a scientific text "d.ddde+XX" written out at its point.
std::string positional(std::string_view digits, int exponent, bool negative) {
    std::string text = negative ? "-" : "";
    if (exponent < 0) {
        text += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + std::string(digits);
    } else if (static_cast<std::size_t>(exponent) + 1 >= digits.size()) {
        text += std::string(digits) + std::string(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
    } else {
        const auto point = static_cast<std::size_t>(exponent) + 1;
        text += std::string(digits.substr(0, point)) + "." + std::string(digits.substr(point));
    }
    return text;
}

}  // namespace

std::string roundedText(Single value, int digits) {
    char buffer[48];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                   std::chars_format::scientific, digits - 1)
                         .ptr;
    const std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = scientific.find('e');
    if (e == std::string_view::npos) return std::string(scientific);  // inf or nan
    int exponent = 0;
    const char* exponentStart = scientific.data() + e + 1;
    if (*exponentStart == '+') ++exponentStart;  // from_chars reads no plus sign
    std::from_chars(exponentStart, end, exponent);
    if (exponent < smallestPlainExponent || exponent > largestPlainExponent) return std::string(scientific);
    const bool negative = scientific.front() == '-';
    std::string significant;
    for (const char c : scientific.substr(negative, e - negative)) {
        if (c != '.') significant += c;
    }
    while (significant.size() > 1 && significant.back() == '0') significant.pop_back();
    return positional(significant, exponent, negative);
}

}  // namespace rectifier::engine
