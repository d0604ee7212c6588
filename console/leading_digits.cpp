#include "console/leading_digits.hpp"

#include <array>
#include <bit>
#include <cstdint>

namespace rectifier {

namespace {

// 128-bit integers: a GCC and clang extension on every 64-bit target.
__extension__ typedef unsigned __int128 Wide;

constexpr int keptDigits = 8;
constexpr std::uint32_t lowestEightDigits = 10'000'000;
constexpr std::uint32_t beyondEightDigits = 100'000'000;
// The most places the significand can be scaled up by within 128 bits:
// 2^24 × 10^31 < 2^128.
constexpr int largestScale = 31;
// And within 64 bits: 2^24 × 10^12 < 2^64.
constexpr int largestScaleIn64Bits = 12;

constexpr std::array<Wide, 39> powersOfTen = [] {
    std::array<Wide, 39> powers{};
    Wide power = 1;
    for (Wide& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// floor(log10 2^e) for |e| below 1,600 (78913 ÷ 2^18 is log10 2 to 6 digits, low).
int powerOfTenBelow(int binaryExponent) { return (binaryExponent * 78913) >> 18; }

}  // namespace

std::optional<LeadingDigits> leadingDigitsOf(Single magnitude) {
    // (__builtin_bit_cast: WebAssembly's C++ library lacks std::bit_cast.)
    const auto bits = __builtin_bit_cast(std::uint32_t, magnitude);
    const int biased = static_cast<int>(bits >> 23);
    const std::uint32_t fraction = bits & 0x7FFFFFu;
    // magnitude = significand × 2^exponent exactly.
    const std::uint32_t significand = biased == 0 ? fraction : fraction | 0x800000u;
    const int exponent = (biased == 0 ? 1 : biased) - 150;
    if (significand == 0) return std::nullopt;
    const int binaryExponent = std::bit_width(significand) - 1 + exponent;
    // The magnitude lies in [10^p, 10^(p + 2)): scaled to 8 digits at p, it has 8 or 9.
    int power = powerOfTenBelow(binaryExponent);
    const int scale = keptDigits - 1 - power;
    if (scale > largestScale) return std::nullopt;
    Wide scaled = significand;
    if (scale >= 0 && scale <= largestScaleIn64Bits && exponent < 0 && exponent > -64) {
        // Most printed magnitudes: the same in 64-bit integers.
        scaled = (std::uint64_t{significand} * static_cast<std::uint64_t>(powersOfTen[scale])) >> -exponent;
    } else if (scale >= 0) {
        scaled *= powersOfTen[scale];
        scaled = exponent >= 0 ? scaled << exponent : scaled >> -exponent;
    } else {
        scaled = (scaled << exponent) / powersOfTen[-scale];  // exponent >= 0 here
    }
    // Below 10^9 now: the rest in 64 bits (a 128-bit division is a library call).
    auto digits = static_cast<std::uint64_t>(scaled);
    if (digits >= beyondEightDigits) {
        digits /= 10;
        ++power;
    }
    if (digits < lowestEightDigits) return std::nullopt;  // never, as the bound of p is exact
    return LeadingDigits{static_cast<std::uint32_t>(digits), power};
}

}  // namespace rectifier
