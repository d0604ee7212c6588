#include "fast/fast_tangent.hpp"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "fast/tangent_table.hpp"

namespace rectifier {
namespace fast {
namespace {

using elementary::twoProduct;

static_assert(FLT_EVAL_METHOD == 0, "the double-double sums need doubles without excess precision");

__extension__ typedef unsigned __int128 Bits128;

// The Taylor coefficients of (tan d - d) ÷ d³ = 1/3 + 2/15 d² + 17/315 d⁴ + 62/2835 d⁶
// + 1382/155925 d⁸: the first two in double-double, the rest in double, which for
// d² <= 2^-18 is enough for 2^-104 of tan d; the next term is below 2^-110 of it.
constexpr DoubleDouble third{0x1.5555555555555p-2, 0x1.5555555555555p-56};
constexpr DoubleDouble twoFifteenths{0x1.1111111111111p-3, 0x1.1111111111111p-59};
constexpr double seventeenOver315 = 0x1.ba1ba1ba1ba1cp-5;
constexpr double sixtyTwoOver2835 = 0x1.664f4882c10fap-6;
constexpr double term1382Over155925 = 0x1.226e355e6c23dp-7;

constexpr double smallestAngle = 0x1p-33;
constexpr double largestAngle = 1.12;  // the table's last node plus half a step

DoubleDouble smallTangent(double d) {
    const DoubleDouble square = twoProduct(d, d);
    const double tail = seventeenOver315 + square.hi * (sixtyTwoOver2835 + square.hi * term1382Over155925);
    const DoubleDouble series = third + square * (twoFifteenths + square * DoubleDouble{tail, 0});
    const DoubleDouble cube = DoubleDouble{d, 0} * square;
    return DoubleDouble{d, 0} + cube * series;
}

DoubleDouble tangentOfSum(DoubleDouble tanA, DoubleDouble tanD) {
    return (tanA + tanD) / (DoubleDouble{1, 0} + -(tanA * tanD));
}

struct DoubleParts {
    std::uint64_t significand;  // 53 bits, the leading one included
    int exponent;               // value = significand × 2^(exponent - 52)
};

// Of a positive normal double, or of the magnitude of a nonzero normal one.
DoubleParts partsOf(double x) {
    // (__builtin_bit_cast: WebAssembly's C++ library lacks std::bit_cast.)
    const auto bits = __builtin_bit_cast(std::uint64_t, x);
    constexpr std::uint64_t fractionMask = (std::uint64_t{1} << 52) - 1;
    return {(bits & fractionMask) | (std::uint64_t{1} << 52), static_cast<int>((bits >> 52) & 0x7ff) - 1023};
}

Extended fromSignificand(std::uint64_t significand, int exponent) {
#if RECTIFIER_SOFT_EXTENDED
    return ExtendedFormat<Extended>::fromParts(false, significand, exponent);
#else
    return std::scalbn(static_cast<long double>(significand), exponent);
#endif
}

// hi + lo (positive, normal) rounded to the 64-bit significand, unless it lies within
// 2^-12 of an ulp of a midpoint: the reference's sum may be off by 2^-80 of the value
// (2^-16 of an ulp; its plain-arithmetic series terms), this sum by about 2^-100.
std::optional<Extended> roundedIfClear(DoubleDouble t) {
    const DoubleParts hi = partsOf(t.hi);
    int exponent = hi.exponent;
    // t in units of 2^(exponent - 127): hi's significand at the top of 128 bits.
    Bits128 scaled = Bits128{hi.significand} << 75;
    if (t.lo != 0) {
        const DoubleParts lo = partsOf(t.lo);
        const int shift = lo.exponent - exponent + 75;  // at most 22: |lo| <= ulp(hi) ÷ 2
        Bits128 term = 0;
        if (shift >= 0) {
            term = Bits128{lo.significand} << shift;
        } else if (shift > -64) {
            term = Bits128{lo.significand} >> -shift;
        }
        scaled = t.lo > 0 ? scaled + term : scaled - term;
    }
    if ((scaled >> 127) == 0) {  // hi a power of two, lo negative
        scaled <<= 1;
        --exponent;
    }
    std::uint64_t significand = static_cast<std::uint64_t>(scaled >> 64);
    const auto rest = static_cast<std::uint64_t>(scaled);
    constexpr std::uint64_t half = std::uint64_t{1} << 63;
    constexpr std::uint64_t margin = std::uint64_t{1} << 52;
    const std::uint64_t distance = rest > half ? rest - half : half - rest;
    if (distance <= margin) {
        return std::nullopt;
    }
    if (rest > half && ++significand == 0) {
        significand = half;
        ++exponent;
    }
    return fromSignificand(significand, exponent - 63);
}

}  // namespace

std::optional<Extended> quickTangent(Single radians) {
    const double theta = radians;
    if (!(theta >= smallestAngle && theta <= largestAngle)) {
        return std::nullopt;
    }
    const int node = static_cast<int>(theta * 256 + 0.5);
    const double d = theta - node * tangentTableStep;  // exact: both multiples of ulp(θ) or of 2^-8
    const DoubleDouble tanD = smallTangent(d);
    return roundedIfClear(node == 0 ? tanD : tangentOfSum(tangentTable[node], tanD));
}

}  // namespace fast

Extended tangentOfSingle(Single radians) {
    if (const std::optional<Extended> quick = fast::quickTangent(radians)) {
        return *quick;
    }
    return tangent(Extended{radians});
}

}  // namespace rectifier
