#pragma once
// x to the power y, within one ulp (correctly rounded but for rare near-ties) and
// with the same bits for either working format. The formulas only take fourth roots
// of positive numbers: those by a Newton step from √√x; every other power as
// e^(y ln x), both in Wide arithmetic (about 115 good bits) and rounded once. The
// special cases follow the C library's pow.

#include <array>

#include "arith/wide_arithmetic.hpp"

namespace rectifier::elementary {

template <typename Number>
struct PowerConstants {
    using Format = ExtendedFormat<Number>;
    // ln 2 = L1 + L2 + L3 to about 200 bits, each part a 64-bit significand.
    static constexpr Number ln2Part1 = Format::fromParts(false, 0xb17217f7d1cf79ac, -64);
    static constexpr Number ln2Part2 = Format::fromParts(true, 0xd871319ff0342543, -130);
    static constexpr Number ln2Part3 = Format::fromParts(false, 0xf343267298b62d8a, -200);
    static constexpr Number inverseLn2 = Format::fromParts(false, 0xb8aa3b295c17f0bc, -63);
    static constexpr Number rootOfTwo = Format::fromParts(false, 0xb504f333f9de6484, -63);
    // e^x overflows above about 11356.5 and is below every denormal under -11400.
    static constexpr Number exponentialCeiling = 11400;
    static constexpr Number exponentialFloor = -11500;
};

// 1 ÷ (2k+1) for k = 0 to 24, the coefficients of atanh t ÷ t in t².
template <typename Number>
const std::array<Wide<Number>, 25>& oddReciprocals() {
    static const std::array<Wide<Number>, 25> table = [] {
        std::array<Wide<Number>, 25> t{};
        for (int k = 0; k < 25; ++k) {
            t[k] = Wide<Number>{1, 0} / static_cast<Number>(2 * k + 1);
        }
        return t;
    }();
    return table;
}

// ln x of a finite positive x, to about 2^-115 (|ln x| stays below 11400): x = 2^e m
// with m from √½ to √2, and ln m = 2 atanh((m - 1) ÷ (m + 1)), a series in t² <= 0.03
// whose terms from the 11th on are below 2^-56 of the sum.
template <typename Number>
Wide<Number> logarithm(Number x) {
    using Format = ExtendedFormat<Number>;
    using C = PowerConstants<Number>;
    int exponent = Format::exponentOf(x);
    Number m = Format::scaled(x, -exponent);
    if (m > C::rootOfTwo) {
        m = Format::scaled(m, -1);
        ++exponent;
    }
    const Wide<Number> t = Wide<Number>{m - 1, 0} / twoSum(m, Number{1});  // m - 1 is exact
    const Wide<Number> t2 = t * t;
    const Wide<Number> halfLnM = t * hornerSum(oddReciprocals<Number>(), 11, t2, t2.hi);
    const Number e = exponent;
    return (twoProduct(e, C::ln2Part1) + Wide<Number>{e * C::ln2Part2, 0}) +
           Wide<Number>{halfLnM.hi * 2, halfLnM.lo * 2};
}

// e^z rounded once: z = k ln 2 + r with |r| <= about 0.347, e^r by its Taylor series
// (terms from the 14th on below 2^-57 of the sum), times 2^k.
template <typename Number>
Number exponential(Wide<Number> z) {
    using Format = ExtendedFormat<Number>;
    using C = PowerConstants<Number>;
    if (!(z.hi < C::exponentialCeiling)) {
        // Overflow (with its flag), or the NaN itself.
        return z.hi == z.hi ? Format::scaled(Number{1}, 20000) : z.hi;
    }
    if (!(z.hi > C::exponentialFloor)) {
        return 0;
    }
    const Number k = Format::nearestInteger(z.hi * C::inverseLn2);
    Wide<Number> r = z + -twoProduct(k, C::ln2Part1);
    r = r + -twoProduct(k, C::ln2Part2);
    r = r + Wide<Number>{-(k * C::ln2Part3), 0};
    const Wide<Number> sum = hornerSum(reciprocalFactorials<Number>(), 14, r, r.hi);
    return Format::scaled(rounded(sum), static_cast<int>(Format::integerValue(k)));
}

// x^(1/4) for a finite positive x: x = 2^(4k) y with y from 1 to 16, r = √√y (within
// about an ulp) and one Newton step r + (y - r⁴) ÷ (4 r³), whose residual is formed in
// Wide and whose correction has some 60 good bits; the sum is rounded once.
template <typename Number>
Number fourthRoot(Number x) {
    using Format = ExtendedFormat<Number>;
    const int exponent = Format::exponentOf(x);
    const int k = (exponent >= 0 ? exponent : exponent - 3) / 4;
    const Number y = Format::scaled(x, -4 * k);
    const Number r = Format::squareRoot(Format::squareRoot(y));
    const Wide<Number> r2 = twoProduct(r, r);
    const Wide<Number> residual = Wide<Number>{y, 0} + -(r2 * r2);
    const Number correction = residual.hi / (4 * (r2.hi * r));
    return Format::scaled(r + correction, k);
}

template <typename Number>
Number power(Number base, Number exponent) {
    using Format = ExtendedFormat<Number>;
    if (!Format::isFinite(base) || !Format::isFinite(exponent)) {
        return base + exponent;  // left to the flags of their evaluation
    }
    if (exponent == 0 || base == 1) {
        return 1;
    }
    const bool integerExponent = Format::floor(exponent) == exponent;
    const Number halfExponent = Format::scaled(exponent, -1);
    const bool oddExponent = integerExponent && Format::floor(halfExponent) != halfExponent;
    if (base < 0 && !integerExponent) {
        const Number zero = exponent - exponent;
        return zero / zero;  // invalid
    }
    if (base == 0) {
        // ±0 or ±infinity, with the division-by-zero flag for a negative exponent.
        const Number unit = oddExponent ? base : Format::absolute(base);
        return exponent > 0 ? unit : 1 / unit;
    }
    if (exponent == static_cast<Number>(0.25f) && base > 0) {
        return fourthRoot(base);
    }
    const Wide<Number> lnBase = logarithm(Format::absolute(base));
    const Number magnitude = exponential(twoProduct(exponent, lnBase.hi) + Wide<Number>{exponent * lnBase.lo, 0});
    return base < 0 && oddExponent ? -magnitude : magnitude;
}

}  // namespace rectifier::elementary
