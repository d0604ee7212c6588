// sine, cosine and tangent, within one unit in the last place of Extended.
//
// The C library's sinl serves, but its cosl exceeds one ulp near pi/2 (about 1.1 ulp,
// reached by cos 2θ) and its tanl by up to 1.7 ulp from 1 radian on (reached by the
// solver). So all three are computed here, alike: the argument is reduced by a
// three-part pi/2, and the sine and cosine of the remainder are summed as Taylor
// series in "two-Extended" arithmetic (an unevaluated sum hi + lo of two Extended
// values, about 128 bits), then rounded to Extended once. The error is half an ulp
// plus a few units of 2^-120: within one ulp everywhere, correctly rounded but for
// rare near-ties. arith/tests/elementary_test.cpp checks this against __float128.
//
// The code relies on each operation being rounded on its own (-ffp-contract=off, no
// fast-math) and on Extended being the x87 format, which has no excess precision.

#include <cmath>

#include "arith/numeric.hpp"

namespace rectifier {

namespace {

// An unevaluated sum hi + lo with |lo| at most half an ulp of hi.
struct Wide {
    Extended hi = 0;
    Extended lo = 0;
};

// Exact sum of two values (Knuth).
Wide twoSum(Extended a, Extended b) {
    const Extended s = a + b;
    const Extended bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// Exact sum when |a| >= |b| or a is zero (Dekker).
Wide quickTwoSum(Extended a, Extended b) {
    const Extended s = a + b;
    return {s, b - (s - a)};
}

// Exact product of two values (Dekker, splitting the 64-bit significand into halves).
Wide twoProduct(Extended a, Extended b) {
    constexpr Extended splitter = 4294967297.0L;  // 2^32 + 1
    const Extended ta = splitter * a;
    const Extended aHi = ta - (ta - a);
    const Extended aLo = a - aHi;
    const Extended tb = splitter * b;
    const Extended bHi = tb - (tb - b);
    const Extended bLo = b - bHi;
    const Extended p = a * b;
    return {p, (((aHi * bHi - p) + aHi * bLo) + aLo * bHi) + aLo * bLo};
}

Wide operator+(Wide a, Wide b) {
    Wide s = twoSum(a.hi, b.hi);
    const Wide t = twoSum(a.lo, b.lo);
    s = quickTwoSum(s.hi, s.lo + t.hi);
    return quickTwoSum(s.hi, s.lo + t.lo);
}

Wide operator-(Wide a) { return {-a.hi, -a.lo}; }

Wide operator*(Wide a, Wide b) {
    Wide p = twoProduct(a.hi, b.hi);
    return quickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

// Quotient by an exact divisor (the factorials of the series).
Wide operator/(Wide a, Extended b) {
    const Extended q1 = a.hi / b;
    const Wide p1 = twoProduct(q1, b);
    const Wide r1 = a + Wide{-p1.hi, -p1.lo};
    const Extended q2 = r1.hi / b;
    const Wide p2 = twoProduct(q2, b);
    const Wide r2 = r1 + Wide{-p2.hi, -p2.lo};
    const Extended q3 = r2.hi / b;
    return quickTwoSum(q1, q2) + Wide{q3, 0};
}

Wide operator/(Wide a, Wide b) {
    const Extended q1 = a.hi / b.hi;
    const Wide r1 = a + -(b * Wide{q1, 0});
    const Extended q2 = r1.hi / b.hi;
    const Wide r2 = r1 + -(b * Wide{q2, 0});
    const Extended q3 = r2.hi / b.hi;
    return quickTwoSum(q1, q2) + Wide{q3, 0};
}

Extended rounded(Wide w) { return w.hi + w.lo; }

// pi/2 = P1 + P2 + P3 to about 197 bits, each part a 64-bit significand.
constexpr Extended halfPi1 = 0xc90fdaa22168c235p-63L;
constexpr Extended halfPi2 = -0xece675d1fc8f8cbbp-129L;
constexpr Extended halfPi3 = -0xb7ed8fbbacc19c60p-194L;
constexpr Extended twoOverPi = 0xa2f9836e4e44152ap-64L;

// Beyond this magnitude the reduction below loses bits; no formula comes near it
// (the system's angles stay below 2.3 radians), so the C library serves there.
constexpr Extended reductionLimit = 0x1p24L;
// Below this magnitude sin x and tan x round to x itself, and cos x to 1.
constexpr Extended tinyLimit = 0x1p-33L;

// The remainder r = x - k pi/2 with |r| <= about pi/4, and k modulo 4.
struct Reduced {
    Wide remainder;
    int quadrant = 0;
};

Reduced reduce(Extended x) {
    const Extended k = std::nearbyint(x * twoOverPi);
    if (k == 0) {
        return {Wide{x, 0}, 0};
    }
    Wide r{x, 0};
    r = r + -twoProduct(k, halfPi1);
    r = r + -twoProduct(k, halfPi2);
    r = r + -twoProduct(k, halfPi3);
    const auto quadrant = static_cast<int>(static_cast<long long>(k) & 3);
    return {r, quadrant};
}

// The Taylor coefficients (-1)^k ÷ (2k+1)! and (-1)^k ÷ (2k)!, k = 0 to 13, each to
// about 2^-120: for |r| <= pi/4 the first term left out is below 2^-100 of the sum.
struct SeriesCoefficients {
    static constexpr int count = 14;
    Wide sine[count];
    Wide cosine[count];
};

SeriesCoefficients makeSeriesCoefficients() {
    SeriesCoefficients c;
    Wide factorial{1, 0};  // 1 ÷ n!
    for (int n = 0; n < 2 * SeriesCoefficients::count; ++n) {
        if (n > 0) {
            factorial = factorial / static_cast<Extended>(n);
        }
        (n % 2 == 0 ? c.cosine : c.sine)[n / 2] = n % 4 < 2 ? factorial : -factorial;
    }
    return c;
}

const SeriesCoefficients& seriesCoefficients() {
    static const SeriesCoefficients coefficients = makeSeriesCoefficients();
    return coefficients;
}

// The sum of coefficient[k] (r²)^k by Horner's rule. The terms from k = 4 on are at
// most 2^-18 of the sum (r^8 ÷ 8! for |r| <= pi/4), so they are summed in plain
// Extended, whose error there is below 2^-80 of the result; the first four in Wide.
Wide evenSeries(const Wide (&coefficient)[SeriesCoefficients::count], Wide r) {
    constexpr int wideTerms = 4;
    const Extended r2Plain = r.hi * r.hi;
    Extended tail = coefficient[SeriesCoefficients::count - 1].hi;
    for (int k = SeriesCoefficients::count - 2; k >= wideTerms; --k) {
        tail = coefficient[k].hi + r2Plain * tail;
    }
    const Wide r2 = r * r;
    Wide sum{tail, 0};
    for (int k = wideTerms - 1; k >= 0; --k) {
        sum = coefficient[k] + r2 * sum;
    }
    return sum;
}

// sin r and cos r for |r| <= about pi/4.
Wide sineSeries(Wide r) { return r * evenSeries(seriesCoefficients().sine, r); }
Wide cosineSeries(Wide r) { return evenSeries(seriesCoefficients().cosine, r); }

// sin(quadrant × pi/2 + r), from the series of r.
Wide quadrantSine(int quadrant, Wide r) {
    switch (quadrant & 3) {
        case 0: return sineSeries(r);
        case 1: return cosineSeries(r);
        case 2: return -sineSeries(r);
        default: return -cosineSeries(r);
    }
}

bool outsideKernel(Extended x) { return !(std::fabs(x) < reductionLimit); }

}  // namespace

Extended sine(Extended radians) {
    if (outsideKernel(radians)) {
        return std::sin(radians);
    }
    if (std::fabs(radians) < tinyLimit) {
        return radians;  // keeps the sign of a zero
    }
    const Reduced reduced = reduce(radians);
    return rounded(quadrantSine(reduced.quadrant, reduced.remainder));
}

Extended cosine(Extended radians) {
    if (outsideKernel(radians)) {
        return std::cos(radians);
    }
    if (std::fabs(radians) < tinyLimit) {
        return 1;
    }
    // cos x = sin(x + pi/2): one quadrant on.
    const Reduced reduced = reduce(radians);
    return rounded(quadrantSine(reduced.quadrant + 1, reduced.remainder));
}

Extended tangent(Extended radians) {
    if (outsideKernel(radians)) {
        return std::tan(radians);
    }
    if (std::fabs(radians) < tinyLimit) {
        return radians;  // keeps the sign of a zero
    }
    const Reduced reduced = reduce(radians);
    const Wide s = sineSeries(reduced.remainder);
    const Wide c = cosineSeries(reduced.remainder);
    if (reduced.quadrant % 2 == 0) {
        return rounded(s / c);
    }
    return rounded(-(c / s));
}

}  // namespace rectifier
