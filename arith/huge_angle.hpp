#pragma once
// The reduction of a huge angle (2^24 radians and above) by π/2 in integer arithmetic,
// with as many digits of 2/π as the angle needs (Payne and Hanek's method): exact to
// about 2^-190 of a quarter turn, so even an angle within 2^-70 of a multiple of π/2
// keeps more than 64 good bits.

#include <cstdint>

namespace rectifier::elementary {

// x × 2/π = 4n + quadrant + fraction with |fraction| <= 1/2, where the fraction is
// ±(high × 2^exponent + low × 2^(exponent - 64)) and high has its leading bit set
// (high = 0: no fraction).
struct HugeAngleTurns {
    unsigned quadrant = 0;
    bool negative = false;
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    int exponent = 0;
};

// For x = significand × 2^power, with power >= -39 (x at least 2^24).
HugeAngleTurns quarterTurnsOf(std::uint64_t significand, int power);

}  // namespace rectifier::elementary
