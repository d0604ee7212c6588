// The kept cosines against the cosine itself.

#include "fast/cosine_cache.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace rectifier {
namespace {

// Angles far more than the largest table holds, ±0 among them: each cosine the very
// value, computed or kept, through the table's growth and its starting over.
TEST(CosineCache, GivesTheCosineWhetherKeptOrNot) {
    std::vector<Single> angles = {0.0f, -0.0f, 1.0f, 0.0f};
    for (std::uint32_t bits = 0x3a000000; bits < 0x3f900000; bits += 0x1f03) {
        angles.push_back(__builtin_bit_cast(Single, bits));
    }
    CosineCache cache;
    for (int round = 0; round < 3; ++round) {
        for (const Single angle : angles) {
            const Extended expected = cosine(angle);
            ASSERT_EQ(cache.cosineOf(angle), expected) << "θ = " << angle << ", round " << round;
        }
    }
}

}  // namespace
}  // namespace rectifier
