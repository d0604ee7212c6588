#pragma once
// The first eight significant digits of a Single's exact decimal value, cut (not
// rounded), worked out from its 24-bit significand with integer arithmetic.

#include <cstdint>
#include <optional>

#include "arith/numeric.hpp"

namespace rectifier {

struct LeadingDigits {
    std::uint32_t digits = 0;  // 10,000,000 to 99,999,999
    int firstPower = 0;        // the power of ten of the first digit
};

// For every positive finite magnitude from about 1E-24 up; nothing below, where the
// digits need more than 128 bits.
std::optional<LeadingDigits> leadingDigitsOf(Single magnitude);

}  // namespace rectifier
