// The load table's cut to hundredths in double arithmetic against the plain formula of
// design/, which stays the reference: every finite Single in the long proof.

#include "fast/hundredths.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "design/load_point.hpp"
#include "testing/proof_mode.hpp"
#include "testing/single_bits.hpp"

namespace rectifier {
namespace {

using test_support::bitsOf;
using test_support::longProofs;

// The mismatches over every `stride`-th bit pattern from `first`, each one reported.
// The infinities and NaNs are passed over by their bits: a test on a signalling NaN's
// value raises the invalid flag, which the plain formula's check would take for its own.
int mismatchesOver(std::uint64_t first, std::uint64_t stride) {
    constexpr std::uint32_t exponentBits = 0x7F800000;
    int mismatches = 0;
    for (std::uint64_t bits = first; bits <= 0xFFFFFFFFu; bits += stride) {
        if ((bits & exponentBits) == exponentBits) continue;
        const auto voltage = std::bit_cast<Single>(static_cast<std::uint32_t>(bits));
        if (bitsOf(fastInHundredths(voltage)) != bitsOf(inHundredths(voltage)) && ++mismatches <= 10) {
            ADD_FAILURE() << test_support::nineDigits(voltage) << " (bits " << bits << ")";
        }
    }
    return mismatches;
}

// Both signs, zeros, denormals, the largest Singles: all 2^32 patterns in the long proof
// (8 threads), every 1021st here.
TEST(FastInHundredths, GivesThePlainCutOfEverySingle) {
    const std::uint64_t stride = longProofs() ? 1 : test_support::sampleStride(std::uint64_t{1021});
    const int mismatches = test_support::sumOverProofThreads([stride](int part, int parts) {
        return mismatchesOver(static_cast<std::uint64_t>(part) * stride, parts * stride);
    });
    EXPECT_EQ(mismatches, 0);
}

struct CutCase {
    Single voltage;
    Single shown;
};

// The cut toward minus infinity, the zeros with their signs, the largest magnitudes.
TEST(FastInHundredths, CutsTowardMinusInfinity) {
    const Single largest = std::numeric_limits<Single>::max();
    const CutCase cases[] = {{12.959f, 12.95f},    {-12.951f, -12.96f}, {0.0f, 0.0f},    {-0.0f, -0.0f},
                             {0.009f, 0.0f},       {-0.009f, -0.01f},   {1E-45f, 0.0f},  {largest, largest},
                             {-largest, -largest}, {10.79f, 10.78f},    {15.21f, 15.21f}};
    for (const CutCase& c : cases) {
        EXPECT_SINGLE_EQ_BITS(fastInHundredths(c.voltage), inHundredths(c.voltage));
        EXPECT_SINGLE_EQ_BITS(fastInHundredths(c.voltage), c.shown);
    }
}

}  // namespace
}  // namespace rectifier
