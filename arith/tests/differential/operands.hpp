#pragma once
// Operands for the differential test: x87 bit patterns drawn from classes that reach
// every path of the arithmetic (whole range, denormals, the limits of Extended and of
// Single, short significands whose sums and products fall on ties, widened Singles,
// zeros of both signs, infinities, NaNs), and second operands related to the first
// (cancellation, half an ulp apart).

#include <cstdint>
#include <random>

#include "arith/soft_extended.hpp"

namespace rectifier::differential {

struct ExtendedBits {
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    friend bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};

long double toHardware(ExtendedBits bits);
SoftExtended toSoft(ExtendedBits bits);
ExtendedBits bitsOf(long double x);
ExtendedBits bitsOf(SoftExtended x);
bool isNaN(ExtendedBits bits);

class OperandSource {
public:
    explicit OperandSource(std::uint64_t seed) : random_(seed) {}

    // Any operand of any class.
    ExtendedBits any();
    // A second operand: unrelated, or near `first` in value or in scale.
    ExtendedBits relatedTo(ExtendedBits first);
    // Any Single bit pattern but NaNs, denormals included.
    float anySingle();
    // A random integer of 1 to 64 bits, either sign.
    long long anyInteger();
    // Uniform in [0, bound).
    std::uint64_t below(std::uint64_t bound) { return random_() % bound; }
    std::uint64_t bits() { return random_(); }

private:
    ExtendedBits withSign(std::uint64_t significand, int biasedExponent);
    std::uint64_t significandOfLength(int length);
    ExtendedBits nearLimit();
    ExtendedBits special();

    std::mt19937_64 random_;
};

}  // namespace rectifier::differential
