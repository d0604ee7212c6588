// The circuit coefficient table: the values it computes when a row is chosen (the
// stored ones are checked by the worked examples of every circuit).

#include "design/coefficients.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "testing/single_bits.hpp"

namespace rectifier {
namespace {

using test_support::bitsOf;

// 1/√2 and √2 are the Singles nearest to them (0x3F3504F3, 0x3FB504F3), not the
// Singles of a shorter decimal.
TEST(CoefficientTable, ComputedRootsAreTheNearestSingles) {
    EXPECT_EQ(bitsOf(selectCircuitCoefficients(RectifierKind::Bridge).currentCoeff), 0x3F3504F3u);
    EXPECT_EQ(bitsOf(selectCircuitCoefficients(RectifierKind::Doubler).currentCoeff), 0x3FB504F3u);
}

TEST(CoefficientTable, NoRowForACodeOutsideTheMenu) {
    EXPECT_THROW(selectCircuitCoefficients(static_cast<RectifierKind>(6)), std::invalid_argument);
}

// The ± supply: each rail half of a bridge across the whole winding (the bridge's
// 3.5 over the fourth root of 2, one diode in the path, the bridge's 1/√2).
TEST(CoefficientTable, DualSupplyRow) {
    const CircuitCoefficients dual = selectCircuitCoefficients(RectifierKind::Dual);
    EXPECT_NEAR(dual.resistanceCoeff, 3.5 / std::pow(2.0, 0.25), 3e-7);
    EXPECT_EQ(dual.pulseCount, 2);
    EXPECT_EQ(dual.diodesInPath, 1);
    EXPECT_EQ(dual.voltageCoeff, 1);
    EXPECT_EQ(bitsOf(dual.currentCoeff), 0x3F3504F3u);
}

}  // namespace
}  // namespace rectifier
