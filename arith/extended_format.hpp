#pragma once
// The operations that code generic over the Extended working format needs beyond
// + - × ÷ and comparison, for each type that can be it: the x87 hardware format
// (long double on x86) and the software one. ExtendedFormat<Number>::floor(x) and so
// on; the elementary functions are written once on these and instantiated for either.

#include <bit>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "arith/soft_extended.hpp"

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define RECTIFIER_HAVE_X87_EXTENDED 1
#endif

namespace rectifier {

template <typename Number>
struct ExtendedFormat;

template <>
struct ExtendedFormat<SoftExtended> {
    using Number = SoftExtended;

    // ± significand × 2^exponent, a normal number: the significand's leading bit set.
    static constexpr Number fromParts(bool negative, std::uint64_t significand, int exponent) {
        return Number::fromFields(negative, static_cast<std::uint16_t>(exponent + 63 + Number::exponentBias),
                                  significand);
    }
    static Number floor(Number x) { return floorOf(x); }
    static Number nearestInteger(Number x) { return nearestIntegerOf(x); }
    static Number squareRoot(Number x) { return squareRootOf(x); }
    static Number scaled(Number x, int power) { return scaledByPowerOfTwo(x, power); }
    static constexpr Number absolute(Number x) { return x.negative() ? -x : x; }
    // The power of two of a finite nonzero x's leading bit (x = m × 2^e, 1 <= m < 2).
    static int exponentOf(Number x) {
        if (x.biasedExponent() == 0) {
            return 1 - Number::exponentBias - std::countl_zero(x.significand());
        }
        return x.biasedExponent() - Number::exponentBias;
    }
    static constexpr bool isFinite(Number x) { return x.isFinite(); }
    static constexpr bool signBit(Number x) { return x.negative(); }
    // The 64-bit significand of a normal x, integer bit included.
    static constexpr std::uint64_t integerSignificand(Number x) { return x.significand(); }
    // An integer-valued x below 2^63 in magnitude as an integer.
    static long long integerValue(Number x) {
        const int unbiased = x.biasedExponent() - Number::exponentBias;
        if (unbiased < 0) {
            return 0;
        }
        const auto magnitude = static_cast<long long>(x.significand() >> (63 - unbiased));
        return x.negative() ? -magnitude : magnitude;
    }

    // The fault flags raised since the last clear, as a mask of these bits.
    static constexpr unsigned invalidFlag = flagInvalid;
    static constexpr unsigned divisionByZeroFlag = flagDivisionByZero;
    static constexpr unsigned overflowFlag = flagOverflow;
    static unsigned raisedFaults() { return softExtendedFlags(); }
    // Nothing to do: the flags are raised by the operations' own writes to memory,
    // which the compiler keeps before a read of them.
    static void evaluated(Number) {}
    static void clearFaults() { clearSoftExtendedFlags(); }
    // The hardware's default environment (round to nearest) for what is computed in
    // float and double, and no flag of either.
    static void installEnvironment() {
        std::fesetenv(FE_DFL_ENV);
        clearSoftExtendedFlags();
    }
};

#ifdef RECTIFIER_HAVE_X87_EXTENDED
template <>
struct ExtendedFormat<long double> {
    using Number = long double;

    static constexpr Number fromParts(bool negative, std::uint64_t significand, int exponent) {
        Number scale = 1;
        for (; exponent > 0; --exponent) {
            scale *= 2;
        }
        for (; exponent < 0; ++exponent) {
            scale /= 2;
        }
        const Number magnitude = static_cast<Number>(significand) * scale;
        return negative ? -magnitude : magnitude;
    }
    // Both in x87 registers, exactly as floorl and nearbyintl (round to nearest, ties
    // to even, the model's mode) give them and without a call into the C library:
    // floorl was the costliest call of a load row, and reading the value's bits from
    // memory waits for its 80-bit store. Below 2^63 in magnitude, x ± 2^63 has
    // integer spacing, so adding and taking away 2^63 rounds x to an integer (with
    // the 64-bit significand that the model's precision control keeps; the program
    // installs its environment, round to nearest with that precision, at start and after
    // a simulation, and nothing else runs these). The quiet comparison raises no flag
    // for a NaN, as the library's functions raise none for the quiet NaNs that
    // arithmetic makes.
    static Number floor(Number x) {
        if (!std::isless(std::fabs(x), twoToThe63) || x == 0) return x;  // integers, infinities, NaN, ±0
        const Number nearest = roundedBelowTwoToThe63(x);
        return nearest > x ? nearest - 1 : nearest;  // exact: |nearest| <= 2^63
    }
    static Number nearestInteger(Number x) {
        if (!std::isless(std::fabs(x), twoToThe63)) return x;
        const Number nearest = roundedBelowTwoToThe63(x);
        if (nearest != 0) return nearest;
        return std::signbit(x) ? -Number{0} : Number{0};  // ±0 with the sign of x
    }
    static Number squareRoot(Number x) { return std::sqrt(x); }
    static Number scaled(Number x, int power) { return std::scalbn(x, power); }
    static Number absolute(Number x) { return std::fabs(x); }
    static int exponentOf(Number x) { return std::ilogb(x); }
    static bool isFinite(Number x) { return std::isfinite(x); }
    static bool signBit(Number x) { return std::signbit(x); }
    static long long integerValue(Number x) { return static_cast<long long>(x); }
    static std::uint64_t integerSignificand(Number x) {
        int exponent = 0;
        return static_cast<std::uint64_t>(std::ldexp(std::frexp(std::fabs(x), &exponent), 64));
    }

    static constexpr unsigned invalidFlag = FE_INVALID;
    static constexpr unsigned divisionByZeroFlag = FE_DIVBYZERO;
    static constexpr unsigned overflowFlag = FE_OVERFLOW;
    // Read from the x87 status word and the SSE control and status register, which
    // hold them in the same bits as fetestexcept's mask, without a call into the C
    // library: a load row tests them once, and the call was a tenth of its cost.
    // Makes `x` computed here, in an x87 register, with every flag its operations
    // raise: the compiler does not model the flags and may otherwise schedule a
    // formula's last operations after a flag read that follows it in the source,
    // inlined across files or not.
    static void evaluated(Number x) { asm volatile("" : : "f"(x)); }
    static unsigned raisedFaults() {
        constexpr unsigned faults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
#if defined(__x86_64__)
        std::uint16_t status = 0;
        std::uint32_t control = 0;
        asm volatile("fnstsw %0" : "=am"(status));
        asm volatile("stmxcsr %0" : "=m"(control));
        return (status | control) & faults;
#else
        return static_cast<unsigned>(std::fetestexcept(faults));
#endif
    }
    static void clearFaults() { std::feclearexcept(FE_ALL_EXCEPT); }
    // glibc's default environment on x86 is the model's: x87 control word 0x037F
    // (64-bit significand, round to nearest, every exception masked), SSE control
    // 0x1F80. Installing it clears all flags.
    static void installEnvironment() { std::fesetenv(FE_DFL_ENV); }

private:
    static constexpr Number twoToThe63 = 9223372036854775808.0L;
    // x rounded to an integer, to nearest with ties to even, for |x| < 2^63.
    static Number roundedBelowTwoToThe63(Number x) {
        return x < 0 ? (x - twoToThe63) + twoToThe63 : (x + twoToThe63) - twoToThe63;
    }
};
#endif

}  // namespace rectifier
