#pragma once
// The binary digits of 2/π that reducing a huge angle needs: an Extended below 2^16384
// times 2/π, taken modulo 4 to some 190 bits past the binary point.

#include <cstdint>

namespace rectifier::elementary {

constexpr int twoOverPiWordCount = 530;
// Bit 1 of 2/π (the ½ place) is the top bit of word 0.
extern const std::uint32_t twoOverPiWords[twoOverPiWordCount];

}  // namespace rectifier::elementary
