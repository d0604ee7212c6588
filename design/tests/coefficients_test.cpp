// The circuit coefficient table: the values it computes when a row is chosen (the
// stored ones are checked by the worked examples of every circuit).

#include "design/coefficients.hpp"

#include <gtest/gtest.h>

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
    EXPECT_THROW(selectCircuitCoefficients(static_cast<RectifierKind>(5)), std::invalid_argument);
}

}  // namespace
}  // namespace rectifier
