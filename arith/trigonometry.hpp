#pragma once
// sine, cosine and tangent, within one unit in the last place of Extended, written
// once for either working format (the hardware x87 type and the software one give
// the same bits).
//
// The C library's sinl serves, but its cosl exceeds one ulp near pi/2 (about 1.1 ulp,
// reached by cos 2θ) and its tanl by up to 1.7 ulp from 1 radian on (reached by the
// solver). So all three are computed here, alike: the argument is reduced by a
// three-part pi/2 (huge arguments, which no formula passes, by arith/huge_angle.hpp),
// and the sine and cosine of the remainder are summed as Taylor
// series in Wide arithmetic (arith/wide_arithmetic.hpp), then rounded once. The error
// is half an ulp plus a few units of 2^-120: within one ulp everywhere, correctly
// rounded but for rare near-ties. arith/tests/elementary_test.cpp checks this against
// __float128.

#include <array>

#include "arith/huge_angle.hpp"
#include "arith/wide_arithmetic.hpp"

namespace rectifier::elementary {

template <typename Number>
struct TrigonometryConstants {
    using Format = ExtendedFormat<Number>;
    // pi/2 = P1 + P2 + P3 to about 197 bits, each part a 64-bit significand.
    static constexpr Number halfPi1 = Format::fromParts(false, 0xc90fdaa22168c235, -63);
    static constexpr Number halfPi2 = Format::fromParts(true, 0xece675d1fc8f8cbb, -129);
    static constexpr Number halfPi3 = Format::fromParts(true, 0xb7ed8fbbacc19c60, -194);
    static constexpr Number twoOverPi = Format::fromParts(false, 0xa2f9836e4e44152a, -64);
    // From this magnitude on the three-part reduction would lose bits; no formula comes
    // near it (the system's angles stay below 2.3 radians).
    static constexpr Number reductionLimit = Format::fromParts(false, std::uint64_t{1} << 63, 24 - 63);
    // Below this magnitude sin x and tan x round to x itself, and cos x to 1.
    static constexpr Number tinyLimit = Format::fromParts(false, std::uint64_t{1} << 63, -33 - 63);
};

// The remainder r = x - k pi/2 with |r| <= about pi/4, and k modulo 4.
template <typename Number>
struct Reduced {
    Wide<Number> remainder;
    unsigned quadrant = 0;
};

template <typename Number>
Reduced<Number> reduce(Number x) {
    using C = TrigonometryConstants<Number>;
    const Number k = ExtendedFormat<Number>::nearestInteger(x * C::twoOverPi);
    if (k == 0) {
        return {Wide<Number>{x, 0}, 0};
    }
    Wide<Number> r{x, 0};
    r = r + -twoProduct(k, C::halfPi1);
    r = r + -twoProduct(k, C::halfPi2);
    r = r + -twoProduct(k, C::halfPi3);
    return {r, static_cast<unsigned>(ExtendedFormat<Number>::integerValue(k) & 3)};
}

// The remainder of a huge x: its quarter turns in integer arithmetic, times pi/2.
template <typename Number>
Reduced<Number> reduceHuge(Number x) {
    using Format = ExtendedFormat<Number>;
    using C = TrigonometryConstants<Number>;
    const Number magnitude = Format::absolute(x);
    const HugeAngleTurns turns =
        quarterTurnsOf(Format::integerSignificand(magnitude), Format::exponentOf(magnitude) - 63);
    Wide<Number> fraction{0, 0};
    if (turns.high != 0) {
        const Number high = Format::fromParts(turns.negative, turns.high, turns.exponent);
        Number low = 0;
        if (turns.low != 0) {
            const int shift = std::countl_zero(turns.low);
            low = Format::fromParts(turns.negative, turns.low << shift, turns.exponent - 64 - shift);
        }
        fraction = quickTwoSum(high, low);
    }
    const Wide<Number> r = fraction * Wide<Number>{C::halfPi1, C::halfPi2};
    if (x < 0) {
        return {-r, (4 - turns.quadrant) & 3};
    }
    return {r, turns.quadrant};
}

template <typename Number>
Reduced<Number> reduceAny(Number x) {
    if (ExtendedFormat<Number>::absolute(x) < TrigonometryConstants<Number>::reductionLimit) {
        return reduce(x);
    }
    return reduceHuge(x);
}

// The Taylor coefficients (-1)^k ÷ (2k+1)! and (-1)^k ÷ (2k)!, k = 0 to 13, each to
// about 2^-120: for |r| <= pi/4 the first term left out is below 2^-100 of the sum.
template <typename Number>
struct SeriesCoefficients {
    static constexpr int count = 14;
    std::array<Wide<Number>, count> sine;
    std::array<Wide<Number>, count> cosine;
};

template <typename Number>
const SeriesCoefficients<Number>& seriesCoefficients() {
    static const SeriesCoefficients<Number> coefficients = [] {
        SeriesCoefficients<Number> c;
        const auto& factorial = reciprocalFactorials<Number>();
        for (int n = 0; n < 2 * SeriesCoefficients<Number>::count; ++n) {
            (n % 2 == 0 ? c.cosine : c.sine)[n / 2] = n % 4 < 2 ? factorial[n] : -factorial[n];
        }
        return c;
    }();
    return coefficients;
}

// The sum of coefficient[k] (r²)^k. The terms from k = 4 on are at most 2^-18 of the
// sum (r^8 ÷ 8! for |r| <= pi/4), so they are summed in plain arithmetic, whose
// error there is below 2^-80 of the result; the first four in Wide.
template <typename Number>
Wide<Number> evenSeries(const std::array<Wide<Number>, SeriesCoefficients<Number>::count>& coefficient,
                        Wide<Number> r) {
    return hornerSum(coefficient, 4, r * r, r.hi * r.hi);
}

// sin r and cos r for |r| <= about pi/4.
template <typename Number>
Wide<Number> sineSeries(Wide<Number> r) {
    return r * evenSeries(seriesCoefficients<Number>().sine, r);
}

template <typename Number>
Wide<Number> cosineSeries(Wide<Number> r) {
    return evenSeries(seriesCoefficients<Number>().cosine, r);
}

// sin(quadrant × pi/2 + r), from the series of r.
template <typename Number>
Wide<Number> quadrantSine(unsigned quadrant, Wide<Number> r) {
    switch (quadrant & 3) {
        case 0: return sineSeries(r);
        case 1: return cosineSeries(r);
        case 2: return -sineSeries(r);
        default: return -cosineSeries(r);
    }
}

template <typename Number>
bool isTiny(Number x) {
    return ExtendedFormat<Number>::absolute(x) < TrigonometryConstants<Number>::tinyLimit;
}

// An infinity or a NaN has no sine, cosine or tangent: x - x is a NaN, with the
// invalid-operation flag for an infinity, as in the C library.
template <typename Number>
bool isInfiniteOrNaN(Number x) {
    return !ExtendedFormat<Number>::isFinite(x);
}

template <typename Number>
Number sine(Number radians) {
    if (isInfiniteOrNaN(radians)) {
        return radians - radians;
    }
    if (isTiny(radians)) {
        return radians;  // keeps the sign of a zero
    }
    const Reduced<Number> reduced = reduceAny(radians);
    return rounded(quadrantSine(reduced.quadrant, reduced.remainder));
}

template <typename Number>
Number cosine(Number radians) {
    if (isInfiniteOrNaN(radians)) {
        return radians - radians;
    }
    if (isTiny(radians)) {
        return 1;
    }
    // cos x = sin(x + pi/2): one quadrant on.
    const Reduced<Number> reduced = reduceAny(radians);
    return rounded(quadrantSine(reduced.quadrant + 1, reduced.remainder));
}

template <typename Number>
Number tangent(Number radians) {
    if (isInfiniteOrNaN(radians)) {
        return radians - radians;
    }
    if (isTiny(radians)) {
        return radians;  // keeps the sign of a zero
    }
    const Reduced<Number> reduced = reduceAny(radians);
    const Wide<Number> s = sineSeries(reduced.remainder);
    const Wide<Number> c = cosineSeries(reduced.remainder);
    if (reduced.quadrant % 2 == 0) {
        return rounded(s / c);
    }
    return rounded(-(c / s));
}

}  // namespace rectifier::elementary
