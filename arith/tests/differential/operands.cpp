#include "arith/tests/differential/operands.hpp"

#include <cstring>

namespace rectifier::differential {

namespace {

constexpr int bias = SoftExtended::exponentBias;
constexpr std::uint64_t integerBit = SoftExtended::integerBit;

float singleOfBits(std::uint32_t bits) {
    float x = 0;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

}  // namespace

// Copies the x87 memory layout, significand in bytes 0 to 7 and sign with exponent in 8 and 9, so
// no arithmetic can round the pattern.
long double toHardware(ExtendedBits bits) {
    long double x = 0;
    std::memcpy(&x, &bits.significand, sizeof bits.significand);
    std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &bits.signAndExponent, sizeof bits.signAndExponent);
    return x;
}

SoftExtended toSoft(ExtendedBits bits) {
    return SoftExtended::fromFields((bits.signAndExponent & 0x8000u) != 0,
                                    static_cast<std::uint16_t>(bits.signAndExponent & 0x7FFFu), bits.significand);
}

ExtendedBits bitsOf(long double x) {
    ExtendedBits bits;
    std::memcpy(&bits.significand, &x, sizeof bits.significand);
    std::memcpy(&bits.signAndExponent, reinterpret_cast<const unsigned char*>(&x) + 8, sizeof bits.signAndExponent);
    return bits;
}

ExtendedBits bitsOf(SoftExtended x) {
    return {x.significand(), static_cast<std::uint16_t>((x.negative() ? 0x8000u : 0u) | x.biasedExponent())};
}

bool isNaN(ExtendedBits bits) { return toSoft(bits).isNaN(); }

ExtendedBits OperandSource::withSign(std::uint64_t significand, int biasedExponent) {
    const std::uint16_t sign = (random_() & 1) != 0 ? 0x8000u : 0u;
    return {significand, static_cast<std::uint16_t>(sign | biasedExponent)};
}

// A normal significand whose bits below the first `length` are zero.
std::uint64_t OperandSource::significandOfLength(int length) {
    const std::uint64_t bits = random_() | integerBit;
    // For length 3 the shifted mask covers the low 61 bits and its complement keeps the top three.
    // Length 64 is handled apart because shifting a 64-bit value by 64 is undefined.
    return length >= 64 ? bits : bits & ~(~std::uint64_t{0} >> length);
}

// Denormals and the smallest normals, the largest finite numbers, and the binades
// where a Single becomes denormal, underflows to zero or overflows.
ExtendedBits OperandSource::nearLimit() {
    switch (random_() % 4) {
        case 0: return withSign((random_() >> (random_() % 64)) & ~integerBit, 0);
        case 1:
            return withSign(significandOfLength(1 + static_cast<int>(random_() % 64)),
                            1 + static_cast<int>(random_() % 3));
        case 2:
            return withSign(significandOfLength(1 + static_cast<int>(random_() % 64)),
                            0x7FFE - static_cast<int>(random_() % 3));
        default: {
            const int single =
                random_() % 2 == 0 ? -155 + static_cast<int>(random_() % 36) : 120 + static_cast<int>(random_() % 10);
            return withSign(significandOfLength(1 + static_cast<int>(random_() % 64)), bias + single);
        }
    }
}

ExtendedBits OperandSource::special() {
    static const ExtendedBits specials[] = {
        {0, 0},                                  // +0
        {integerBit, 0x7FFF},                    // infinity
        {integerBit | integerBit >> 1, 0x7FFF},  // quiet NaN
        {~std::uint64_t{0}, 0x7FFE},             // largest finite
        {integerBit, 1},                         // smallest normal
        {1, 0},                                  // smallest denormal
        {integerBit, bias},                      // 1
        {integerBit, bias + 1},                  // 2
    };
    ExtendedBits s = specials[random_() % std::size(specials)];
    s.signAndExponent = static_cast<std::uint16_t>(s.signAndExponent | ((random_() & 1) != 0 ? 0x8000u : 0u));
    return s;
}

ExtendedBits OperandSource::any() {
    switch (random_() % 16) {
        case 0:
        case 1: return withSign(random_() | integerBit, 1 + static_cast<int>(random_() % 0x7FFE));
        case 2:
        case 3:
        case 4: return withSign(random_() | integerBit, bias - 40 + static_cast<int>(random_() % 81));
        case 5:
        case 6:
        case 7:
            return withSign(significandOfLength(1 + static_cast<int>(random_() % 40)),
                            bias - 70 + static_cast<int>(random_() % 141));
        case 8:
        case 9: return nearLimit();
        case 10:
        case 11: return bitsOf(SoftExtended{anySingle()});
        case 12: return bitsOf(SoftExtended{anyInteger()});
        default: return special();
    }
}

ExtendedBits OperandSource::relatedTo(ExtendedBits first) {
    const int exponent = first.signAndExponent & 0x7FFF;
    // The derived cases need a normal, finite `first`; zeros, denormals, infinities and NaNs get
    // an unrelated partner.
    if (exponent == 0 || exponent == 0x7FFF) {
        return any();
    }
    switch (random_() % 4) {
        case 0: {
            // Nearly equal: cancellation in a difference, a quotient near 1.
            ExtendedBits b = first;
            // A shift of 63 changes at most the last bit, a shift of 0 possibly all of them; the
            // OR keeps the number normal.
            b.significand = (first.significand ^ (random_() >> (random_() % 64))) | integerBit;
            b.signAndExponent = static_cast<std::uint16_t>(b.signAndExponent ^ ((random_() & 1) != 0 ? 0x8000u : 0u));
            return b;
        }
        case 1: {
            // Around half an ulp of `first` and below: sums that fall on or near ties.
            const int scale = exponent - 64 - static_cast<int>(random_() % 4);
            // Exponent fields up to 64, and sometimes up to 67, leave no room for a normal number
            // this small.
            if (scale < 1) {
                return any();
            }
            // For a `first` of 1 the scale is 2^-64 to 2^-67; at 2^-64 with length 1, the sum 1 +
            // 2^-64 is an exact tie.
            return withSign(significandOfLength(1 + static_cast<int>(random_() % 3)), scale);
        }
        default: return any();
    }
}

float OperandSource::anySingle() {
    for (;;) {
        auto bits = static_cast<std::uint32_t>(random_());
        if (random_() % 4 == 0) {
            bits &= 0x807FFFFFu;  // a denormal Single (or a zero)
        }
        const float x = singleOfBits(bits);
        // Only a NaN differs from itself, so NaNs are drawn again while infinities pass.
        if (x == x) {
            return x;
        }
    }
}

long long OperandSource::anyInteger() {
    // Shifting by 1 to 63 keeps the magnitude below 2^63, so neither the cast nor the negation can
    // overflow; zero is possible.
    const auto magnitude = static_cast<long long>(random_() >> (1 + random_() % 63));
    return (random_() & 1) != 0 ? -magnitude : magnitude;
}

}  // namespace rectifier::differential
