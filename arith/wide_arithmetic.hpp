#pragma once
// "Two-Extended" arithmetic: an unevaluated sum hi + lo of two numbers of the working
// format, about 128 bits, for the elementary functions (and of two hardware doubles,
// about 106 bits, for the fast tangent). Generic over the format
// (ExtendedFormat): the same operations give the same bits on the hardware and the
// software type. Relies on each operation being rounded on its own
// (-ffp-contract=off, no fast-math) and on the format having no excess precision.

#include <array>

#include "arith/extended_format.hpp"

namespace rectifier::elementary {

// An unevaluated sum hi + lo with |lo| at most half an ulp of hi.
template <typename Number>
struct Wide {
    Number hi = 0;
    Number lo = 0;
};

// Exact sum of two values (Knuth).
template <typename Number>
Wide<Number> twoSum(Number a, Number b) {
    const Number s = a + b;
    const Number bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// Exact sum when |a| >= |b| or a is zero (Dekker).
template <typename Number>
Wide<Number> quickTwoSum(Number a, Number b) {
    const Number s = a + b;
    return {s, b - (s - a)};
}

// Dekker's splitter 2^s + 1, s half the significand's bits rounded up: 64 bits in
// Extended, 53 in the hardware double (which the fast paths use).
template <typename Number>
constexpr long long dekkerSplitter = 4294967297LL;  // 2^32 + 1
template <>
inline constexpr long long dekkerSplitter<double> = 134217729LL;  // 2^27 + 1

// Exact product of two values (Dekker, splitting the significand into halves).
template <typename Number>
Wide<Number> twoProduct(Number a, Number b) {
    const Number splitter = dekkerSplitter<Number>;
    const Number ta = splitter * a;
    const Number aHi = ta - (ta - a);
    const Number aLo = a - aHi;
    const Number tb = splitter * b;
    const Number bHi = tb - (tb - b);
    const Number bLo = b - bHi;
    const Number p = a * b;
    return {p, (((aHi * bHi - p) + aHi * bLo) + aLo * bHi) + aLo * bLo};
}

template <typename Number>
Wide<Number> operator+(Wide<Number> a, Wide<Number> b) {
    Wide<Number> s = twoSum(a.hi, b.hi);
    const Wide<Number> t = twoSum(a.lo, b.lo);
    s = quickTwoSum(s.hi, s.lo + t.hi);
    return quickTwoSum(s.hi, s.lo + t.lo);
}

template <typename Number>
Wide<Number> operator-(Wide<Number> a) {
    return {-a.hi, -a.lo};
}

template <typename Number>
Wide<Number> operator*(Wide<Number> a, Wide<Number> b) {
    Wide<Number> p = twoProduct(a.hi, b.hi);
    return quickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

// Quotient by an exact divisor (the factorials of the series).
template <typename Number>
Wide<Number> operator/(Wide<Number> a, Number b) {
    const Number q1 = a.hi / b;
    const Wide<Number> p1 = twoProduct(q1, b);
    const Wide<Number> r1 = a + Wide<Number>{-p1.hi, -p1.lo};
    const Number q2 = r1.hi / b;
    const Wide<Number> p2 = twoProduct(q2, b);
    const Wide<Number> r2 = r1 + Wide<Number>{-p2.hi, -p2.lo};
    const Number q3 = r2.hi / b;
    return quickTwoSum(q1, q2) + Wide<Number>{q3, 0};
}

template <typename Number>
Wide<Number> operator/(Wide<Number> a, Wide<Number> b) {
    const Number q1 = a.hi / b.hi;
    const Wide<Number> r1 = a + -(b * Wide<Number>{q1, 0});
    const Number q2 = r1.hi / b.hi;
    const Wide<Number> r2 = r1 + -(b * Wide<Number>{q2, 0});
    const Number q3 = r2.hi / b.hi;
    return quickTwoSum(q1, q2) + Wide<Number>{q3, 0};
}

template <typename Number>
Number rounded(Wide<Number> w) {
    return w.hi + w.lo;
}

// 1 ÷ n! for n = 0 to 27, each to about 2^-120: the Taylor coefficients of the
// sine, cosine and exponential series.
constexpr int reciprocalFactorialCount = 28;

template <typename Number>
const std::array<Wide<Number>, reciprocalFactorialCount>& reciprocalFactorials() {
    static const std::array<Wide<Number>, reciprocalFactorialCount> table = [] {
        std::array<Wide<Number>, reciprocalFactorialCount> t{};
        t[0] = {1, 0};
        for (int n = 1; n < reciprocalFactorialCount; ++n) {
            t[n] = t[n - 1] / static_cast<Number>(n);
        }
        return t;
    }();
    return table;
}

// The sum of coefficient[k] x^k by Horner's rule, for a small x: the terms from
// k = wideTerms on are summed in plain arithmetic (with `plainX`, x rounded), where
// their share of the result is small enough for its rounding errors to stay below
// 2^-120 of the result; the first ones in Wide.
template <typename Number, std::size_t count>
Wide<Number> hornerSum(const std::array<Wide<Number>, count>& coefficient, int wideTerms, Wide<Number> x,
                       Number plainX) {
    Number tail = coefficient[count - 1].hi;
    for (int k = static_cast<int>(count) - 2; k >= wideTerms; --k) {
        tail = coefficient[k].hi + plainX * tail;
    }
    Wide<Number> sum{tail, 0};
    for (int k = wideTerms - 1; k >= 0; --k) {
        sum = coefficient[k] + x * sum;
    }
    return sum;
}

}  // namespace rectifier::elementary
