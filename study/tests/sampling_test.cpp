#include "study/sampling.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace rectifier::study {
namespace {

TEST(Sampling, EachBatchHasItsOwnStreamFromTheSeedAndItsIndex) {
    SampleStream a(7, 3);
    SampleStream again(7, 3);
    SampleStream otherBatch(7, 4);
    SampleStream otherSeed(8, 3);
    const std::uint64_t first = a.next();
    EXPECT_EQ(first, again.next());
    EXPECT_NE(first, otherBatch.next());
    EXPECT_NE(first, otherSeed.next());
    EXPECT_EQ(batchCount(0), 0u);
    EXPECT_EQ(batchCount(batchSize), 1u);
    EXPECT_EQ(batchCount(batchSize + 1), 2u);
}

TEST(Sampling, NormalQuantiles) {
    struct Case {
        double p, z;
    };
    for (const Case c : {Case{0.5, 0}, Case{0.975, 1.959963984540054}, Case{0.01, -2.326347874040841},
                         Case{0.99865, 2.999976992703393}, Case{1e-9, -5.997807015007687}}) {
        const Extended error = absoluteValue(normalQuantile(Extended{c.p}) - Extended{c.z});
        EXPECT_TRUE(error < Extended{2e-9 * (1 + std::abs(c.z))}) << c.p;
    }
}

// A normal spread about its centre, its ends 3 sigma away on their sides and never passed.
TEST(Sampling, NormalSpreadsAreSplitAtTheCentreAndCutAtTheEnds) {
    const Spread asymmetric{-20, 0, 50, Distribution::Normal};
    SampleStream stream(1, 0);
    int below = 0;
    double sumBelow = 0;
    constexpr int samples = 200000;
    for (int k = 0; k < samples; ++k) {
        const Single x = drawFrom(asymmetric, stream);
        ASSERT_GE(x, -20);
        ASSERT_LE(x, 50);
        if (x < 0) {
            ++below;
            sumBelow += x;
        }
    }
    EXPECT_NEAR(below, samples / 2, 1000);
    // The mean of a half normal of sigma 20/3, cut at 3 sigma: about 0.7912 sigma.
    EXPECT_NEAR(sumBelow / below, -0.7912 * 20 / 3, 0.03);
    const Spread flat{1, 2, 3, Distribution::Uniform};
    double sum = 0;
    for (int k = 0; k < samples; ++k) sum += drawFrom(flat, stream);
    EXPECT_NEAR(sum / samples, 2, 0.01);
}

}  // namespace
}  // namespace rectifier::study
