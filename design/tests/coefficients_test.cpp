// The circuit coefficient table.

#include "design/coefficients.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <numbers>
#include <ostream>

#include "testing/single_bits.hpp"

namespace rectifier {
namespace {

using test_support::bitsOf;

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

// The Single nearest to `exact`.
Single nearest(long double exact) { return static_cast<Single>(exact); }

// The stored values, nine digits where the decimal one differs; only the bridge has
// two diodes in the charging path, and 1/√2 and √2 are the Singles nearest to them
// (0x3F3504F3, 0x3FB504F3), not a shorter decimal.
INSTANTIATE_TEST_SUITE_P(
    TableRows, CoefficientTableTest,
    ::testing::Values(RowCase{RectifierKind::HalfWave, {1, 2.29999995f, 1, 1, 1}},
                      RowCase{RectifierKind::FullWaveCenterTap, {2, 4.69999981f, 1, 1, 0.5f}},
                      RowCase{RectifierKind::Bridge, {2, 3.5f, 2, 1, nearest(1 / std::numbers::sqrt2_v<long double>)}},
                      RowCase{RectifierKind::Doubler, {1, 0.899999976f, 1, 0.5f, nearest(std::numbers::sqrt2_v<long double>)}}));

}  // namespace
}  // namespace rectifier
