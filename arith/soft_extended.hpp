#pragma once
// A software double-extended number with the bits of the x87 80-bit format: sign,
// 15-bit exponent with bias 16383, 64-bit significand with an explicit integer bit,
// denormals, infinities and NaNs. Every operation rounds its exact result to
// nearest, ties to even, as the x87 unit does with its 64-bit precision control,
// so a formula gives the same bits on every processor.
//
// The fault flags of the hardware (invalid operation, division by zero, overflow)
// are kept per thread, like the x87 status word; underflow and inexact results are
// not recorded, being no fault.

#include <bit>
#include <cfloat>
#include <compare>
#include <cstdint>

namespace rectifier {

// The exceptions of the floating-point environment that the numeric model treats as
// faults, as bits of a mask.
enum ArithmeticFlag : unsigned {
    flagInvalid = 1,
    flagDivisionByZero = 2,
    flagOverflow = 4,
};

class SoftExtended {
public:
    static constexpr int exponentBias = 16383;
    static constexpr std::uint16_t maximumBiasedExponent = 0x7FFF;
    static constexpr std::uint64_t integerBit = std::uint64_t{1} << 63;

    constexpr SoftExtended() = default;
    // Integers, Single and double values enter exactly.
    constexpr SoftExtended(int value) : SoftExtended(static_cast<long long>(value)) {}
    constexpr SoftExtended(long long value);
    constexpr SoftExtended(float value);
    constexpr SoftExtended(double value);
    // Only where long double carries at least the 64 significand bits (x87, binary128):
    // a literal of the tests then means the same number in every build.
#if LDBL_MANT_DIG >= 64
    SoftExtended(long double value);
#endif

    // The number with these fields, exactly as the x87 format stores them.
    static constexpr SoftExtended fromFields(bool negative, std::uint16_t biasedExponent, std::uint64_t significand) {
        SoftExtended x;
        x.signAndExponent_ = static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | biasedExponent);
        x.significand_ = significand;
        return x;
    }

    constexpr bool negative() const { return (signAndExponent_ & 0x8000u) != 0; }
    constexpr std::uint16_t biasedExponent() const { return signAndExponent_ & 0x7FFFu; }
    constexpr std::uint64_t significand() const { return significand_; }
    constexpr bool isNaN() const { return biasedExponent() == maximumBiasedExponent && (significand_ << 1) != 0; }
    constexpr bool isFinite() const { return biasedExponent() != maximumBiasedExponent; }

    // Rounded to nearest Single; a magnitude beyond its range raises overflow.
    explicit operator float() const;
    // Exact where long double has 64 significand bits or more (for diagnostics).
#if LDBL_MANT_DIG >= 64
    explicit operator long double() const;
#endif

    friend SoftExtended operator+(SoftExtended a, SoftExtended b);
    friend SoftExtended operator-(SoftExtended a, SoftExtended b);
    friend SoftExtended operator*(SoftExtended a, SoftExtended b);
    friend SoftExtended operator/(SoftExtended a, SoftExtended b);
    friend constexpr SoftExtended operator-(SoftExtended a) {
        a.signAndExponent_ ^= 0x8000u;
        return a;
    }
    friend bool operator==(SoftExtended a, SoftExtended b) { return (a <=> b) == std::partial_ordering::equivalent; }
    friend std::partial_ordering operator<=>(SoftExtended a, SoftExtended b);

    SoftExtended& operator+=(SoftExtended b) { return *this = *this + b; }
    SoftExtended& operator-=(SoftExtended b) { return *this = *this - b; }
    SoftExtended& operator*=(SoftExtended b) { return *this = *this * b; }
    SoftExtended& operator/=(SoftExtended b) { return *this = *this / b; }

private:
    std::uint64_t significand_ = 0;
    std::uint16_t signAndExponent_ = 0;
};

// The exact square root rounded to nearest; invalid for a negative number below -0.
SoftExtended squareRootOf(SoftExtended x);
// The largest integer not greater than x (the sign of a zero is kept).
SoftExtended floorOf(SoftExtended x);
// x rounded to an integer, ties to even (the sign of a zero is kept).
SoftExtended nearestIntegerOf(SoftExtended x);
// x times 2^power, rounded once: overflow and denormal results as for a product.
SoftExtended scaledByPowerOfTwo(SoftExtended x, int power);

// The fault flags raised since they were last cleared, and clearing them.
unsigned softExtendedFlags();
void clearSoftExtendedFlags();

constexpr SoftExtended::SoftExtended(long long value) {
    if (value == 0) {
        return;
    }
    const bool isNegative = value < 0;
    // The magnitude of the most negative value is representable as an unsigned one.
    const std::uint64_t magnitude =
        isNegative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const int leadingZeros = std::countl_zero(magnitude);
    *this =
        fromFields(isNegative, static_cast<std::uint16_t>(exponentBias + 63 - leadingZeros), magnitude << leadingZeros);
}

// (__builtin_bit_cast: the C++ libraries of some targets, WebAssembly's among them, lack
// std::bit_cast.)
constexpr SoftExtended::SoftExtended(double value) {
    const auto bits = __builtin_bit_cast(std::uint64_t, value);
    const bool isNegative = (bits >> 63) != 0;
    const auto exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (exponent == 0x7FF) {
        // Infinity, or a NaN with the payload in the same leading fraction bits.
        *this = fromFields(isNegative, maximumBiasedExponent, integerBit | (fraction << 11));
    } else if (exponent != 0) {
        *this = fromFields(isNegative, static_cast<std::uint16_t>(exponent - 1023 + exponentBias),
                           integerBit | (fraction << 11));
    } else if (fraction != 0) {
        // A denormal double is a normal Extended.
        const int leadingZeros = std::countl_zero(fraction);
        *this = fromFields(isNegative, static_cast<std::uint16_t>(-1022 - 1 + exponentBias - (leadingZeros - 12)),
                           fraction << leadingZeros);
    } else {
        *this = fromFields(isNegative, 0, 0);
    }
}

// A float widens to double exactly.
constexpr SoftExtended::SoftExtended(float value) : SoftExtended(static_cast<double>(value)) {}

}  // namespace rectifier
