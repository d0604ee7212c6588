// The diode model goes through the design's operating point: the drop and the slope r_d
// at the average diode current.

#include "simulation/diode_model.hpp"

#include <gtest/gtest.h>

#include <cfenv>

namespace rectifier {
namespace {

struct OperatingPoint {
    double drop;
    double resistance;
    double current;
};

class DiodeModelTest : public ::testing::TestWithParam<OperatingPoint> {};

TEST_P(DiodeModelTest, GivesTheDropAndTheSlopeAtTheAverageCurrent) {
    const OperatingPoint& p = GetParam();
    ASSERT_TRUE(fitDiodeModel(p.drop, p.resistance, p.current));
    const DiodeModel model = *fitDiodeModel(p.drop, p.resistance, p.current);
    EXPECT_NEAR(forwardVoltage(model, p.current), p.drop, p.drop * 1e-9);
    EXPECT_NEAR(slopeResistance(model, p.current), p.resistance, p.resistance * 1e-9);
    EXPECT_GT(model.saturationCurrent, 0);
    EXPECT_GE(model.seriesResistance, p.resistance / 2 * (1 - 1e-12));
    EXPECT_LE(model.emissionCoefficient, 1);
}

// The bridge example (0.7 V, I0 = 1 A), a 0.1 A doubler, a 10 A centre tap, a Schottky
// drop, and a drop so small that N must come down.
INSTANTIATE_TEST_SUITE_P(OperatingPoints, DiodeModelTest,
                         ::testing::Values(OperatingPoint{0.7, 0.46666667, 0.5}, OperatingPoint{0.7, 2.3333333, 0.1},
                                           OperatingPoint{0.7, 0.011666667, 20}, OperatingPoint{0.3, 0.2, 0.5},
                                           OperatingPoint{0.05, 0.033333333, 0.5}));

class UnfittableDiodeTest : public ::testing::TestWithParam<OperatingPoint> {};

// No model goes through the point, and the fit's arithmetic leaves the caller's flags
// as they were: none raised by it, the one raised before still up.
TEST_P(UnfittableDiodeTest, HasNoModelAndLeavesTheFlagsAsTheyWere) {
    const OperatingPoint& p = GetParam();
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(FE_INEXACT);
    EXPECT_FALSE(fitDiodeModel(p.drop, p.resistance, p.current));
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_INEXACT);
    std::feclearexcept(FE_ALL_EXCEPT);
}

// A 50 V drop (the exponential overflows: IS would be 0), and a drop of the least
// Single with the r_d it gives the half-wave circuit, rounded to 0 (N would be 0).
INSTANTIATE_TEST_SUITE_P(OperatingPoints, UnfittableDiodeTest,
                         ::testing::Values(OperatingPoint{50, 33.333332, 0.5}, OperatingPoint{1.4e-45, 0, 1}));

}  // namespace
}  // namespace rectifier
