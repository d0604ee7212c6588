// The ratings of the worked designs (12 V, 1 A, ШЛ, 5 %, mains 10 %), each the Single
// that the golden generator works out independently of the program.

#include "design/part_ratings.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>

#include "arith/runtime_error.hpp"
#include "design/coefficients.hpp"
#include "design/computation.hpp"
#include "design/load_characteristic.hpp"
#include "testing/case_name.hpp"
#include "testing/program_paths.hpp"
#include "testing/single_bits.hpp"
#include "testing/worked_design.hpp"

namespace rectifier {
namespace {

using test_support::bitsOf;

// The ratings of the worked designs as the golden generator works them out, with
// exact rational arithmetic rounded as the numeric model rounds
// (app/tests/golden/worked_ratings.txt): by circuit, then by rating, the Single's bits.
std::map<std::string, std::map<std::string, std::uint32_t>> generatedRatings() {
    std::ifstream file(test_support::sourcePath("app/tests/golden/worked_ratings.txt"));
    std::map<std::string, std::map<std::string, std::uint32_t>> ratings;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string circuit;
        std::string rating;
        std::uint32_t bits = 0;
        fields >> circuit >> rating >> std::hex >> bits;
        ratings[circuit][rating] = bits;
    }
    return ratings;
}

struct RatingsCase {
    const char* name;
    RectifierKind kind;
};

// GoogleTest finds this by argument-dependent lookup and prints the circuit's name in messages
// instead of the bytes of the struct.
void PrintTo(const RatingsCase& c, std::ostream* out) { *out << c.name; }

const RatingsCase ratingsCases[] = {
    {"HalfWave", RectifierKind::HalfWave},
    {"CentreTap", RectifierKind::FullWaveCenterTap},
    {"Bridge", RectifierKind::Bridge},
    {"Doubler", RectifierKind::Doubler},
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

TEST_P(WorkedRatings, EachFigureIsTheGoldenGeneratorsSingle) {
    static const auto generated = generatedRatings();
    ASSERT_TRUE(generated.contains(GetParam().name)) << "no worked_ratings.txt, or no " << GetParam().name;
    const std::map<std::string, std::uint32_t>& expected = generated.at(GetParam().name);
    const PartRatings ratings = computePartRatings(input, coefficients, result, 10);
    ASSERT_TRUE(ratings.lowLineVoltage);
    const std::map<std::string, Single> computed = {
        {"noLoadVoltage", ratings.noLoadVoltage},
        {"diodeReverseVoltage", ratings.diodeReverseVoltage},
        {"secondaryPower", ratings.secondaryPower},
        {"capacitorCount", ratings.capacitorCount},
        {"capacitorVoltage", ratings.capacitorVoltage},
        {"capacitorRippleCurrent", ratings.capacitorRippleCurrent},
        {"ripplePeakToPeak", ratings.ripplePeakToPeak},
        {"surgeCurrent", ratings.surgeCurrent},
        {"lowLineVoltage", *ratings.lowLineVoltage},
        {"highLineNoLoadVoltage", ratings.highLineNoLoadVoltage},
        {"highLineDiodeReverseVoltage", ratings.highLineDiodeReverseVoltage},
    };
    ASSERT_EQ(expected.size(), computed.size());
    for (const auto& [rating, value] : computed) {
        ASSERT_TRUE(expected.contains(rating)) << rating;
        EXPECT_EQ(bitsOf(value), expected.at(rating)) << rating << " " << value;
    }
}

// Without a tolerance the mains figures are the nominal ones, and the low-line voltage
// is the load characteristic's at I0.
TEST_P(WorkedRatings, NoToleranceGivesTheNominalFigures) {
    // A tolerance of zero must leave the factor at exactly 1, so the high-line figures equal the
    // nominal ones to the last bit.
    const PartRatings ratings = computePartRatings(input, coefficients, result, 0);
    EXPECT_SINGLE_EQ_BITS(ratings.highLineNoLoadVoltage, ratings.noLoadVoltage);
    EXPECT_SINGLE_EQ_BITS(ratings.highLineDiodeReverseVoltage, ratings.diodeReverseVoltage);
    // The first argument is the rated current of 1 A set in the fixture.
    const auto rated = loadPointAt(1, ratings.noLoadVoltage, input, coefficients, result);
    ASSERT_TRUE(rated && ratings.lowLineVoltage);
    EXPECT_SINGLE_EQ_BITS(*ratings.lowLineVoltage, rated->voltage);
}

INSTANTIATE_TEST_SUITE_P(FourCircuits, WorkedRatings, ::testing::ValuesIn(ratingsCases), test_support::CaseName{});

// 1.5 times a no-load voltage of 2.5E38 V lies beyond the Single range: the rating is
// assigned as every quantity is, and overflows.
TEST(HighLineRatings, BeyondTheSingleRangeOverflow) {
    resetArithmeticFaults();
    const DesignInput input{.kind = RectifierKind::Bridge,
                            .outputVoltage = 2.5e38f,
                            .loadCurrent = 0.01f,
                            .coreFactor = 1,
                            .rippleFraction = 0.05f};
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

// The quotient has to be the Single nearest to the decimal fraction. Comparing bits also requires
// the zero to be positive.
TEST(MainsFraction, IsThePercentageOverAHundredAssigned) {
    EXPECT_SINGLE_EQ_BITS(mainsFractionOf(10), 0.1f);
    EXPECT_SINGLE_EQ_BITS(mainsFractionOf(0), 0.0f);
    EXPECT_SINGLE_EQ_BITS(mainsFractionOf(50), 0.5f);
}

}  // namespace
}  // namespace rectifier
