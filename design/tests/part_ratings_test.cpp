// The ratings of the worked designs (12 V, 1 A, ШЛ, 5 %, mains 10 %), each the Single
// of its formula evaluated in Extended from the design's own fields.

#include "design/part_ratings.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ostream>
#include <string>

#include "arith/runtime_error.hpp"
#include "design/coefficients.hpp"
#include "design/computation.hpp"
#include "design/load_characteristic.hpp"
#include "testing/single_bits.hpp"
#include "testing/case_name.hpp"
#include "testing/worked_design.hpp"

namespace rectifier {
namespace {

using test_support::bitsOf;

struct RatingsCase {
    const char* name;
    RectifierKind kind;
    Single capacitorCount;
    Single capacitorVoltage;
    Single capacitorRippleCurrent;  // √(m · Irms² − I0²)
    Single surgeCurrent;            // √2 · 1.1 · U2 ÷ r
    Single lowLineVoltage;          // 0.9 · U at I0
    Single highLineNoLoadVoltage;
    Single highLineDiodeReverseVoltage;
};

void PrintTo(const RatingsCase& c, std::ostream* out) { *out << c.name; }

const RatingsCase ratingsCases[] = {
    {"HalfWave", RectifierKind::HalfWave, 1, 18.8326683f, 1.94345391f, 22.2583885f, 10.8000002f, 18.8326683f,
     37.6653366f},
    {"CentreTap", RectifierKind::FullWaveCenterTap, 1, 18.8326683f, 1.17834914f, 10.9566927f, 10.8000002f,
     18.8326683f, 37.6653366f},
    {"Bridge", RectifierKind::Bridge, 1, 19.1761513f, 1.15664077f, 10.2777433f, 10.8000011f, 19.1761513f,
     19.1761513f},
    {"Doubler", RectifierKind::Doubler, 2, 8.43333626f, 2.15296602f, 17.8253593f, 10.8000002f, 16.8666725f,
     16.8666725f},
};

class WorkedRatings : public ::testing::TestWithParam<RatingsCase> {
protected:
    void SetUp() override {
        const test_support::WorkedDesign worked = test_support::workedDesign(GetParam().kind);
        input = worked.input;
        coefficients = worked.coefficients;
        result = worked.result;
    }

    DesignInput input{};
    CircuitCoefficients coefficients{};
    DesignResult result{};
};

TEST_P(WorkedRatings, EachFigureIsItsFormulasSingle) {
    const RatingsCase& expected = GetParam();
    const PartRatings ratings = computePartRatings(input, coefficients, result, 10);
    EXPECT_SINGLE_EQ_BITS(ratings.capacitorCount, expected.capacitorCount);
    EXPECT_SINGLE_EQ_BITS(ratings.capacitorVoltage, expected.capacitorVoltage);
    EXPECT_SINGLE_EQ_BITS(ratings.capacitorRippleCurrent, expected.capacitorRippleCurrent);
    EXPECT_SINGLE_EQ_BITS(ratings.ripplePeakToPeak, 1.20000005f);
    EXPECT_SINGLE_EQ_BITS(ratings.surgeCurrent, expected.surgeCurrent);
    ASSERT_TRUE(ratings.lowLineVoltage);
    EXPECT_SINGLE_EQ_BITS(*ratings.lowLineVoltage, expected.lowLineVoltage);
    EXPECT_SINGLE_EQ_BITS(ratings.highLineNoLoadVoltage, expected.highLineNoLoadVoltage);
    EXPECT_SINGLE_EQ_BITS(ratings.highLineDiodeReverseVoltage, expected.highLineDiodeReverseVoltage);
}

// Without a tolerance the mains figures are the nominal ones, and the low-line voltage
// is the load characteristic's at I0.
TEST_P(WorkedRatings, NoToleranceGivesTheNominalFigures) {
    const PartRatings ratings = computePartRatings(input, coefficients, result, 0);
    EXPECT_SINGLE_EQ_BITS(ratings.highLineNoLoadVoltage, ratings.noLoadVoltage);
    EXPECT_SINGLE_EQ_BITS(ratings.highLineDiodeReverseVoltage, ratings.diodeReverseVoltage);
    const auto rated = loadPointAt(1, ratings.noLoadVoltage, input, coefficients, result);
    ASSERT_TRUE(rated && ratings.lowLineVoltage);
    EXPECT_SINGLE_EQ_BITS(*ratings.lowLineVoltage, rated->voltage);
}

INSTANTIATE_TEST_SUITE_P(FourCircuits, WorkedRatings, ::testing::ValuesIn(ratingsCases),
                         test_support::CaseName{});

// 1.5 times a no-load voltage of 2.5E38 V lies beyond the Single range: the rating is
// assigned as every quantity is, and overflows.
TEST(HighLineRatings, BeyondTheSingleRangeOverflow) {
    resetArithmeticFaults();
    const DesignInput input{.kind = RectifierKind::Bridge, .outputVoltage = 2.5e38f, .loadCurrent = 0.01f,
                            .coreFactor = 1, .rippleFraction = 0.05f};
    const CircuitCoefficients coefficients = selectCircuitCoefficients(input.kind);
    const DesignResult result = computeDesign(input, coefficients).value();
    EXPECT_GT(computePartRatings(input, coefficients, result, 0).highLineNoLoadVoltage, 2.5e38f);
    try {
        computePartRatings(input, coefficients, result, 50);
        FAIL() << "no fault";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.number(), ErrorNumber::Overflow);
    }
}

TEST(MainsFraction, IsThePercentageOverAHundredAssigned) {
    EXPECT_SINGLE_EQ_BITS(mainsFractionOf(10), 0.1f);
    EXPECT_SINGLE_EQ_BITS(mainsFractionOf(0), 0.0f);
    EXPECT_SINGLE_EQ_BITS(mainsFractionOf(50), 0.5f);
}

}  // namespace
}  // namespace rectifier
