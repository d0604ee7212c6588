// Axis scales: round steps covering the range, and tick labels without drift.

#include "plot/axis_scale.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rectifier {
namespace {

// The labels are the complete expected list, so one comparison settles the step, the number of
// ticks and the decimals written: for 0 to 0.3 the step is 0.05 and even the zero reads "0.00".
struct ScaleCase {
    double low;
    double high;
    std::vector<std::string> labels;
};

class AxisScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(AxisScaleTest, TicksCoverTheRangeInRoundSteps) {
    const ScaleCase& c = GetParam();
    const AxisScale scale = axisScaleCovering(c.low, c.high);
    EXPECT_EQ(tickLabels(scale), c.labels);
    // The scale may end exactly on the data, as 0 to 1.5 does, but must not cut any of it off.
    EXPECT_LE(scale.low(), c.low);
    EXPECT_GE(scale.high(), c.high);
}

// Fewer ticks where their labels would not fit side by side.
TEST(AxisScale, FewerTicksWhenAimedAtFewer) {
    EXPECT_EQ(tickLabels(axisScaleCovering(0, 1.5, 5)), (std::vector<std::string>{"0.0", "0.5", "1.0", "1.5"}));
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, AxisScaleTest,
    ::testing::Values(
        ScaleCase{0, 1.5, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0", "1.2", "1.4", "1.6"}},
        ScaleCase{10.79, 17.43, {"10", "11", "12", "13", "14", "15", "16", "17", "18"}},
        ScaleCase{0, 0.3, {"0.00", "0.05", "0.10", "0.15", "0.20", "0.25", "0.30"}},
        ScaleCase{0, 0.15, {"0.00", "0.02", "0.04", "0.06", "0.08", "0.10", "0.12", "0.14", "0.16"}},
        ScaleCase{250, 430, {"240", "260", "280", "300", "320", "340", "360", "380", "400", "420", "440"}},
        ScaleCase{12, 12, {"10.5", "11.0", "11.5", "12.0", "12.5", "13.0", "13.5"}},
        ScaleCase{0, 0, {"-1.0", "-0.8", "-0.6", "-0.4", "-0.2", "0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
        ScaleCase{0, 250000, {"0", "50000", "100000", "150000", "200000", "250000"}},
        ScaleCase{-0.0015,
                  0,
                  {"-0.0016", "-0.0014", "-0.0012", "-0.0010", "-0.0008", "-0.0006", "-0.0004", "-0.0002", "0.0000"}},
        // Too long in fixed form: with an exponent.
        ScaleCase{0, 1.5e-6, {"0", "2e-07", "4e-07", "6e-07", "8e-07", "1e-06", "1.2e-06", "1.4e-06", "1.6e-06"}},
        ScaleCase{0, 3e6, {"0", "5e+05", "1e+06", "1.5e+06", "2e+06", "2.5e+06", "3e+06"}},
        ScaleCase{-3e-4, 0, {"-3e-04", "-2.5e-04", "-2e-04", "-1.5e-04", "-1e-04", "-5e-05", "0"}},
        ScaleCase{0.99998e30,
                  1.00006e30,
                  {"9.9998e+29", "9.9999e+29", "1e+30", "1.00001e+30", "1.00002e+30", "1.00003e+30", "1.00004e+30",
                   "1.00005e+30", "1.00006e+30"}}));

}  // namespace
}  // namespace rectifier
