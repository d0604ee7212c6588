// The lighter rail of an unbalanced ± supply.

#include "design/dual_supply.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "arith/runtime_error.hpp"
#include "design/coefficients.hpp"

namespace rectifier {
namespace {

class LighterRailTest : public ::testing::Test {
protected:
    void SetUp() override { resetArithmeticFaults(); }
    const DesignInput heavy{
        .kind = RectifierKind::Dual, .outputVoltage = 15, .loadCurrent = 1, .coreFactor = 1, .rippleFraction = 0.05f};
    const CircuitCoefficients circuit = selectCircuitCoefficients(RectifierKind::Dual);
    const DesignResult result = computeDesign(heavy, circuit).value();
};

// At the heavier rail's own current the lighter rail is the design's, within the check.
TEST_F(LighterRailTest, EqualCurrentsGiveTheDesignsRail) {
    const LighterRail rail = lighterRailOf(heavy, result, 1, circuit, {}).value();
    EXPECT_NEAR(rail.voltage, 15, 15 * 0.01);
    EXPECT_NEAR(rail.rippleFraction, 0.05, 0.05 * 0.01);
    EXPECT_NEAR(rail.windingCurrent, result.windingCurrent, result.windingCurrent * 0.01);
}

// A lighter load rises above U0 with less ripple; each half carries both rails' pulses.
TEST_F(LighterRailTest, LighterLoadRisesWithLessRipple) {
    const LighterRail rail = lighterRailOf(heavy, result, 0.25f, circuit, {}).value();
    EXPECT_GT(rail.voltage, 15);
    EXPECT_LT(rail.voltage, std::sqrt(2.0) * result.windingVoltage);
    EXPECT_LT(rail.rippleFraction, 0.05f);
    const double expected = std::hypot(double{result.diodeRmsCurrent}, double{rail.diodeRmsCurrent});
    EXPECT_NEAR(rail.windingCurrent, expected, expected * 1e-6);
    EXPECT_LT(rail.windingCurrent, result.windingCurrent);
}

}  // namespace
}  // namespace rectifier
