// The cut-off angle solver, pass by pass.

#include "design/solver.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "arith/runtime_error.hpp"
#include "testing/proof_mode.hpp"
#include "testing/single_bits.hpp"

namespace rectifier {
namespace {

using test_support::bitsOf;

// Pulls out the angles tried, in order, so that a whole search can be compared with one list.
std::vector<Single> degreesOf(const SolverTrace& trace) {
    std::vector<Single> degrees;
    for (const SolverPass& pass : trace.passes) {
        degrees.push_back(pass.degrees);
    }
    return degrees;
}

// Clears the arithmetic fault state before each test, since some tests here provoke faults on
// purpose.
class SolverTest : public ::testing::Test {
protected:
    void SetUp() override { resetArithmeticFaults(); }
};

// The search starts at 32° with a step of 16° that halves after each move. A negative error moves
// the angle up and a positive one down: 32 + 16 - 8 + 4 + 2 + 1 - 0.5 = 46.5. It stops there
// because the error, -0.00831, is within 0.01.
TEST_F(SolverTest, BridgeDesignTakesSevenPasses) {
    const SolverTrace trace = solveCutoffAngleTraced(0.24423166f);
    EXPECT_EQ(degreesOf(trace), (std::vector<Single>{32, 48, 40, 44, 46, 47, 46.5f}));
    const double errors[] = {-0.728, +0.117, -0.423, -0.190, -0.0473, +0.0321, -0.00831};
    // Stops the test on a different pass count, as the loop below indexes errors by pass.
    ASSERT_EQ(trace.passes.size(), std::size(errors));
    for (std::size_t i = 0; i < trace.passes.size(); ++i) {
        const double error = trace.passes[i].relativeError;
        EXPECT_EQ(std::signbit(error), std::signbit(errors[i])) << "pass " << i + 1;
        // Given to three significant digits: within half a unit of the third.
        const double halfUnit = 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(errors[i]))) - 2);
        // For -0.728 the tolerance comes to 0.0005, for -0.00831 to 0.000005.
        EXPECT_NEAR(error, errors[i], halfUnit) << "pass " << i + 1;
    }
    ASSERT_TRUE(trace.angle.has_value());
    EXPECT_EQ(bitsOf(*trace.angle), bitsOf(0.81157744f));
    EXPECT_EQ(bitsOf(*trace.angle), bitsOf(trace.passes.back().radians));
}

// The first pass tries 32° whatever A is, so a run with any A, here 0.5, yields tan θ - θ at that
// angle. Passing that difference back as A makes the first error exactly zero, and the search ends
// after one pass.
TEST_F(SolverTest, ExactDifferenceAtThirtyTwoDegreesStopsAtOnce) {
    const Single differenceAt32 = solveCutoffAngleTraced(0.5f).passes.front().difference;
    EXPECT_EQ(bitsOf(differenceAt32), bitsOf(0.066363826f));
    const SolverTrace trace = solveCutoffAngleTraced(differenceAt32);
    ASSERT_EQ(trace.passes.size(), 1u);
    EXPECT_EQ(trace.passes[0].relativeError, 0.0f);
    ASSERT_TRUE(trace.angle.has_value());
    EXPECT_EQ(bitsOf(*trace.angle), bitsOf(0.55850494f));
}

// An A with the number of passes it takes and the angle at which it stops.
struct StopCase {
    Single paramA;
    std::size_t passes;
    Single finalDegrees;
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << "A = " << c.paramA; }

class SolverStopTest : public SolverTest, public ::testing::WithParamInterface<StopCase> {};

// Also checks that the angle returned is that of the last pass, and that the traced and the plain
// solver agree.
TEST_P(SolverStopTest, StopsAfterItsPasses) {
    const StopCase& c = GetParam();
    const SolverTrace trace = solveCutoffAngleTraced(c.paramA);
    ASSERT_TRUE(trace.angle.has_value());
    EXPECT_EQ(trace.passes.size(), c.passes);
    EXPECT_EQ(trace.passes.back().degrees, c.finalDegrees);
    EXPECT_EQ(bitsOf(*trace.angle), bitsOf(trace.passes.back().radians));
    EXPECT_EQ(solveCutoffAngle(c.paramA), trace.angle);
}

INSTANTIATE_TEST_SUITE_P(SolverExamples, SolverStopTest,
                         ::testing::Values(StopCase{0.93f, 9, 63.875f}, StopCase{0.9425f, 15, 63.998046875f},
                                           StopCase{1E-9f, 17, 0.08251953125f}));

struct AngleCase {
    Single paramA;
    Single radians;
};

void PrintTo(const AngleCase& c, std::ostream* out) { *out << "A = " << c.paramA; }

class LoadCharacteristicAngleTest : public SolverTest, public ::testing::WithParamInterface<AngleCase> {};

TEST_P(LoadCharacteristicAngleTest, FindsTheWorkedExampleAngle) {
    const std::optional<Single> angle = solveCutoffAngle(GetParam().paramA);
    ASSERT_TRUE(angle.has_value());
    EXPECT_EQ(bitsOf(*angle), bitsOf(GetParam().radians));
}

// The load characteristic's worked example: 0.1 A, 0.5 A and 1.5 A on the 12 V, 1 A bridge.
INSTANTIATE_TEST_SUITE_P(LoadCharacteristicExample, LoadCharacteristicAngleTest,
                         ::testing::Values(AngleCase{0.024423167f, 0.41015205f}, AngleCase{0.12211583f, 0.66976959f},
                                           AngleCase{0.36634749f, 0.90320718f}));

class SolverNoAngleTest : public SolverTest, public ::testing::WithParamInterface<Single> {};

// An A too large for the search runs through the full number of passes and ends with no angle, not
// with a fault.
TEST_P(SolverNoAngleTest, FindsNoAngleAboveTheUpperLimit) {
    EXPECT_FALSE(solveCutoffAngle(GetParam()).has_value());
    const SolverTrace trace = solveCutoffAngleTraced(GetParam());
    EXPECT_FALSE(trace.angle.has_value());
    ASSERT_EQ(trace.passes.size(), static_cast<std::size_t>(maximumSolverPasses));
    // Every error is negative: the angle climbs and reaches exactly 64° on the 24th
    // upward move (pass 25), where it stays.
    for (const SolverPass& pass : trace.passes) {
        // Beyond -0.01 the stop test is not met, and the negative sign keeps the angle moving up.
        EXPECT_LT(pass.relativeError, -0.01f);
    }
    // Pass 24 stands at 64 - 2^-18, the largest Single below 64. The next move, of 2^-19, lands
    // midway between that and 64, and the tie goes to the even significand, which is 64.
    EXPECT_LT(trace.passes[23].degrees, 64.0f);
    for (std::size_t i = 24; i < trace.passes.size(); ++i) {
        EXPECT_EQ(trace.passes[i].degrees, 64.0f) << "pass " << i + 1;
    }
    EXPECT_EQ(bitsOf(trace.passes.back().radians), bitsOf(1.1170099f));
    // tan 64° - 64° in radians, the largest difference the search can reach; it sets the upper
    // limit of A.
    EXPECT_EQ(bitsOf(trace.passes.back().difference), bitsOf(0.93328959f));
}

// One value just above the limit of about 0.9427, where the error at 64° is still -0.0103, and one
// far above it.
INSTANTIATE_TEST_SUITE_P(SolverExamples, SolverNoAngleTest, ::testing::Values(0.943f, 1.18f));

TEST_F(SolverTest, UpperLimitIsTheDifferenceAtSixtyFourDegreesOverPointNineNine) {
    // 0.93328959 ÷ 0.99 = 0.942716...: just below it the test is met at 64°.
    EXPECT_TRUE(solveCutoffAngle(0.9427f).has_value());
    // Here the error at 64° is about -0.01004, just outside the limit; for 0.9427 it is about
    // -0.00998.
    EXPECT_FALSE(solveCutoffAngle(0.94275f).has_value());
}

// For small angles tan θ - θ is about θ³ ÷ 3, so A = 1E-30 needs θ near 1.4E-10. The difference is
// then only some 7E-21 of θ, finer than a 64-bit significand resolves. At 1E-27 it is about a
// hundred times larger relative to θ, and an angle is found.
TEST_F(SolverTest, TinyParameterNeverMeetsTheTest) {
    EXPECT_FALSE(solveCutoffAngle(1E-30f).has_value());
    // Even this A gives a first error of about 6.6E37, which fits a Single, so the result is no
    // angle and not an overflow.
    EXPECT_FALSE(solveCutoffAngle(1E-39f).has_value());
    EXPECT_TRUE(solveCutoffAngle(1E-27f).has_value());
}

TEST_F(SolverTest, ParameterBelowAboutTwoE40OverflowsTheFirstError) {
    // e = (0.066363826 - A) ÷ A passes the Single range: error 6, Overflow. No
    // design reaches such an A (U0 would have to exceed the Single range).
    try {
        // The first error would be about 6.6E38, against a largest Single of about 3.4E38.
        solveCutoffAngle(1E-40f);
        FAIL() << "no fault";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.number(), ErrorNumber::Overflow);
    }
}

// The error is relative to A, so the first pass already divides by zero. A caller with zero load
// current has to handle that case without the solver.
TEST_F(SolverTest, ZeroParameterDividesByZero) {
    try {
        solveCutoffAngle(0);
        FAIL() << "no fault";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.number(), ErrorNumber::DivisionByZero);
    }
}

// The limit of 64 passes loses no angle: run without it (200 passes, by which the
// step is long zero) over A from 2e-40 to 1 (every 8th of them with the software
// Extended), no pass after the 64th meets the test.
TEST_F(SolverTest, NoAngleIsFoundAfterTheSixtyFourthPass) {
    std::size_t latest = 0;
    // The exponent runs from -39.7 to 0 in steps of a hundredth. The lowest A, about 2.0E-40, lies
    // just above the point where the first error overflows.
    for (int i = 0; i <= 3970; i += test_support::sampleStride(1)) {
        const Single paramA = checkedSingle(std::pow(10.0L, -39.7L + i / 100.0L));
        const SolverTrace trace = solveCutoffAngleTraced(paramA, 200);
        if (trace.angle) {
            // Values of A without an angle are left out, as their pass count is merely the limit
            // of 200.
            latest = std::max(latest, trace.passes.size());
        }
        // Compares the run of up to 200 passes with the normal one: an angle found only after the
        // normal limit would be present here and absent there.
        EXPECT_EQ(trace.angle, solveCutoffAngle(paramA)) << "A " << paramA;
    }
    // Puts the highest pass count seen into the test report, showing how much room the limit
    // leaves.
    RecordProperty("latest_pass", static_cast<int>(latest));
    EXPECT_LE(latest, static_cast<std::size_t>(maximumSolverPasses));
}

}  // namespace
}  // namespace rectifier
