// The circuit coefficient table.

#include "design/coefficients.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ostream>

namespace rectifier {
namespace {

std::uint32_t bitsOf(Single x) { return std::bit_cast<std::uint32_t>(x); }

struct RowCase {
    RectifierKind kind;
    CircuitCoefficients expected;
};

void PrintTo(const RowCase& c, std::ostream* out) { *out << "code " << static_cast<int>(c.kind); }

class CoefficientTableTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(CoefficientTableTest, RowHasItsStoredValues) {
    const RowCase& row = GetParam();
    const CircuitCoefficients actual = selectCircuitCoefficients(row.kind);
    EXPECT_EQ(bitsOf(actual.pulseCount), bitsOf(row.expected.pulseCount));
    EXPECT_EQ(bitsOf(actual.resistanceCoeff), bitsOf(row.expected.resistanceCoeff));
    EXPECT_EQ(bitsOf(actual.diodesInPath), bitsOf(row.expected.diodesInPath));
    EXPECT_EQ(bitsOf(actual.voltageCoeff), bitsOf(row.expected.voltageCoeff));
    EXPECT_EQ(bitsOf(actual.currentCoeff), bitsOf(row.expected.currentCoeff));
}

// The stored values, nine digits where the decimal one differs.
INSTANTIATE_TEST_SUITE_P(
    TableRows, CoefficientTableTest,
    ::testing::Values(RowCase{RectifierKind::HalfWave, {1, 2.29999995f, 1, 1, 1}},
                      RowCase{RectifierKind::FullWaveCenterTap, {2, 4.69999981f, 1, 1, 0.5f}},
                      RowCase{RectifierKind::Bridge, {2, 3.5f, 2, 1, 0.707106769f}},
                      RowCase{RectifierKind::Doubler, {1, 0.899999976f, 1, 0.5f, 1.41421354f}}));

TEST(CoefficientTest, IrrationalValuesAreTheNearestSingles) {
    const Single bridge = selectCircuitCoefficients(RectifierKind::Bridge).currentCoeff;
    const Single doubler = selectCircuitCoefficients(RectifierKind::Doubler).currentCoeff;
    EXPECT_EQ(bitsOf(bridge), 0x3F3504F3u);   // 0.707106769: 1/√2 = 0.70710678118...
    EXPECT_EQ(bitsOf(doubler), 0x3FB504F3u);  // 1.41421354: √2 = 1.41421356237...
    EXPECT_NE(bridge, 0.7071f);
    EXPECT_NE(bridge, 0.707f);
}

TEST(CoefficientTest, OnlyTheBridgeHasTwoDiodesInThePath) {
    EXPECT_EQ(selectCircuitCoefficients(RectifierKind::HalfWave).diodesInPath, 1.0f);
    EXPECT_EQ(selectCircuitCoefficients(RectifierKind::FullWaveCenterTap).diodesInPath, 1.0f);
    EXPECT_EQ(selectCircuitCoefficients(RectifierKind::Bridge).diodesInPath, 2.0f);
    EXPECT_EQ(selectCircuitCoefficients(RectifierKind::Doubler).diodesInPath, 1.0f);
}

}  // namespace
}  // namespace rectifier
