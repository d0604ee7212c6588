// The design computation: the worked examples, digit for digit.

#include "design/computation.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

#include "arith/runtime_error.hpp"
#include "design/coefficients.hpp"
#include "design/solver.hpp"
#include "testing/case_name.hpp"
#include "testing/single_bits.hpp"

namespace rectifier {
namespace {

using test_support::bitsOf;

DesignInput designOf(RectifierKind kind, Single volts, Single amperes, Single coreFactor, Single percent) {
    return {.kind = kind,
            .outputVoltage = volts,
            .loadCurrent = amperes,
            .coreFactor = coreFactor,
            .rippleFraction = checkedSingle(Extended{percent} / 100)};
}

// The angle in degrees at which the solver stopped for `paramA`.
Single stopDegrees(Single paramA) { return solveCutoffAngleTraced(paramA).passes.back().degrees; }

class ComputationTest : public ::testing::Test {
protected:
    // Runs before each test of this fixture and of the one derived from it, so a test that
    // provokes an arithmetic fault does not hand its fault state to the next one.
    void SetUp() override { resetArithmeticFaults(); }

    const DesignInput bridge12 = designOf(RectifierKind::Bridge, 12, 1, 1, 5);
    const CircuitCoefficients bridgeRow = selectCircuitCoefficients(RectifierKind::Bridge);
};

TEST_F(ComputationTest, BridgeChargePath) {
    // The expected values can be checked against each other: the total is the winding's 0.93246055
    // plus twice the diode's 0.46666667, and paramA is paramABeforePi times 3.14159 (0.077741414
    // gives 0.24423166).
    const ChargePath path = computeChargePath(bridge12, bridgeRow);
    EXPECT_SINGLE_EQ_BITS(path.windingResistance, 0.93246055f);
    EXPECT_SINGLE_EQ_BITS(path.diodeResistance, 0.46666667f);
    EXPECT_SINGLE_EQ_BITS(path.totalResistance, 1.8657939f);
    EXPECT_SINGLE_EQ_BITS(path.paramABeforePi, 0.077741414f);
    EXPECT_SINGLE_EQ_BITS(path.paramA, 0.24423166f);
}

// One row of a table of expected results. The pointer to member lets a single loop read a
// different field of DesignResult for each row, and the name identifies the row when a comparison
// fails.
struct FieldCase {
    const char* name;
    Single DesignResult::*field;
    Single expected;
};

// The bridge design at 12 V, 1 A, core ШЛ, 5 % ripple.
const FieldCase bridgeTable[] = {
    {"r_tr", &DesignResult::windingResistance, 0.93246055f},
    {"r_d", &DesignResult::diodeResistance, 0.46666667f},
    {"r", &DesignResult::totalResistance, 1.8657939f},
    {"A", &DesignResult::paramA, 0.24423166f},
    {"theta", &DesignResult::cutoffAngle, 0.81157744f},
    {"X", &DesignResult::denomX, 0.16672048f},
    {"F", &DesignResult::coeffF, 5.8724680f},
    {"B", &DesignResult::coeffB, 1.0272413f},
    {"D", &DesignResult::coeffD, 2.1623218f},
    {"U2", &DesignResult::windingVoltage, 12.326897f},
    {"Imax", &DesignResult::diodePeakCurrent, 2.9362340f},
    {"Irms", &DesignResult::diodeRmsCurrent, 1.0811609f},
    {"Iavg", &DesignResult::diodeAverageCurrent, 0.5f},
    {"I2", &DesignResult::windingCurrent, 1.5289924f},
    {"C", &DesignResult::filterCapacitance, 0.0063194442f},
};

TEST_F(ComputationTest, BridgeDesignTable) {
    const std::optional<DesignResult> result = computeDesign(bridge12, bridgeRow);
    ASSERT_TRUE(result.has_value());
    // Several rows depend on earlier ones, so the first failing row is the one to look at. With 12
    // V and an average diode current of 0.5 A, U2 is 12 × B (1.0272413), Imax is 0.5 × F
    // (5.8724680) and Irms is 0.5 × D (2.1623218).
    for (const FieldCase& row : bridgeTable) {
        EXPECT_SINGLE_EQ_BITS((*result).*row.field, row.expected) << " for " << row.name;
    }
    // The bisection visits 32, 48, 40, 44, 46, 47 and 46.5 degrees, which makes seven passes. At
    // 47 the error is still about +3 %; at 46.5 it is under 1 % and the solve stops. The angles
    // are exact binary fractions, so plain equality is enough.
    EXPECT_EQ(stopDegrees(result->paramA), 46.5f);
    EXPECT_EQ(solveCutoffAngleTraced(result->paramA).passes.size(), 7u);
}

struct CircuitCase {
    const char* name;
    RectifierKind kind;
    Single coreFactor;
    Single degrees;
    Single windingVoltage;
    Single capacitance;  // 0: no reference figure to compare with
};

// GoogleTest finds this overload through the namespace of CircuitCase and shows the name in its
// messages instead of a dump of the bytes.
void PrintTo(const CircuitCase& c, std::ostream* out) { *out << c.name; }

// Deriving from ComputationTest keeps its SetUp, so the arithmetic faults are reset before each
// parameter too.
class OtherCircuitTest : public ComputationTest, public ::testing::WithParamInterface<CircuitCase> {};

TEST_P(OtherCircuitTest, AngleWindingVoltageAndCapacitance) {
    const CircuitCase& c = GetParam();
    const std::optional<DesignResult> result =
        computeDesign(designOf(c.kind, 12, 1, c.coreFactor, 5), selectCircuitCoefficients(c.kind));
    ASSERT_TRUE(result.has_value());
    // Checking the angle apart from the voltage shows whether a mismatch began in the solver or in
    // the formulas after it. A changed stop angle shifts the results that depend on it.
    EXPECT_EQ(stopDegrees(result->paramA), c.degrees);
    EXPECT_SINGLE_EQ_BITS(result->windingVoltage, c.windingVoltage);
    if (c.capacitance != 0) {
        EXPECT_SINGLE_EQ_BITS(result->filterCapacitance, c.capacitance);
    }
}

// The same 12 V, 1 A, 5 % design on the other circuits, and the bridge with core ПЛ.
INSTANTIATE_TEST_SUITE_P(
    OtherCircuits, OtherCircuitTest,
    ::testing::Values(CircuitCase{"HalfWave", RectifierKind::HalfWave, 1, 45.5f, 12.106098f, 0.02087963f},
                      CircuitCase{"FullWave", RectifierKind::FullWaveCenterTap, 1, 45.5f, 12.106098f, 0.0062731481f},
                      CircuitCase{"Doubler", RectifierKind::Doubler, 1, 38.5f, 5.4211535f, 0.020231482f},
                      CircuitCase{"BridgeCorePL", RectifierKind::Bridge, 2, 47.75f, 12.620009f, 0}),
    test_support::CaseName{});

// The winding resistance takes the frequency and the flux density only as their
// product, the capacitance divides by the frequency alone, and the diode resistance
// is proportional to the diode drop: doubling one and halving the other changes no
// bit of the resistances, and halves C exactly.
TEST_F(ComputationTest, TheConstantsEnterTheirFormulas) {
    // The reference for the comparisons below, computed with the default constants. The next call
    // spells out 50, 1.4 and 0.7 and must reach the same capacitance, which ties the defaults to
    // these numbers.
    const DesignResult standard = computeDesign(bridge12, bridgeRow).value();
    const DesignResult explicitDefaults =
        computeDesign(bridge12, bridgeRow, {.supplyFrequency = 50, .fluxDensity = 1.4f, .diodeDrop = 0.7f}).value();
    EXPECT_SINGLE_EQ_BITS(explicitDefaults.filterCapacitance, standard.filterCapacitance);
    // 0.7f is exactly half of 1.4f as a Single, so 100 × 0.7f and 50 × 1.4f are the same product
    // to the last bit. With nearly equal values the bitwise comparisons could fail.
    const DesignResult doubledFrequency =
        computeDesign(bridge12, bridgeRow, {.supplyFrequency = 100, .fluxDensity = 0.7f, .diodeDrop = 0.7f}).value();
    EXPECT_SINGLE_EQ_BITS(doubledFrequency.windingResistance, standard.windingResistance);
    EXPECT_SINGLE_EQ_BITS(doubledFrequency.windingVoltage, standard.windingVoltage);
    // Dividing by 2 changes just the exponent here, so the expected value carries no rounding of
    // its own.
    EXPECT_SINGLE_EQ_BITS(doubledFrequency.filterCapacitance, standard.filterCapacitance / 2);
    // 0.35f is likewise exactly half of 0.7f. The charge path is enough for this check, and the
    // winding resistance must stay as it was, since the diode drop has no part in it.
    const ChargePath schottky = computeChargePath(bridge12, bridgeRow, {.diodeDrop = 0.35f});
    EXPECT_SINGLE_EQ_BITS(schottky.diodeResistance, standard.diodeResistance / 2);
    EXPECT_SINGLE_EQ_BITS(schottky.windingResistance, standard.windingResistance);
}

// The figures behind the design are its own: the same path, the angle where the
// solver stopped, the same results.
TEST_F(ComputationTest, FiguresHoldTheDesignAndWhereTheSolverStopped) {
    PlainCutoffSolver solver;
    const DesignFigures figures = computeDesignFigures(bridge12, bridgeRow, {}, solver);
    const DesignResult result = computeDesign(bridge12, bridgeRow).value();
    ASSERT_TRUE(figures.cutoff && figures.result);
    EXPECT_EQ(figures.cutoff->degrees, 46.5f);
    EXPECT_SINGLE_EQ_BITS(figures.cutoff->radians, result.cutoffAngle);
    EXPECT_SINGLE_EQ_BITS(figures.chargePath.paramA, result.paramA);
    EXPECT_SINGLE_EQ_BITS(figures.result->filterCapacitance, result.filterCapacitance);
    // Reuses the solver that has just succeeded, now for a design with no angle.
    const DesignFigures lowVoltage =
        computeDesignFigures(designOf(RectifierKind::Bridge, 1.5f, 1, 1, 5), bridgeRow, {}, solver);
    // The condition is false just when both optionals are empty, so neither an angle nor a result
    // may be present.
    EXPECT_FALSE(lowVoltage.cutoff || lowVoltage.result);
    // The charge path is filled in even when the solve finds nothing, so a caller can still read
    // the parameter that was too large.
    EXPECT_GT(lowVoltage.chargePath.paramA, 1.0f);
}

TEST_F(ComputationTest, LowVoltageBridgeHasNoAngle) {
    const DesignInput input = designOf(RectifierKind::Bridge, 1.5f, 1, 1, 5);
    // At about 1.18 the parameter lies above the 0.9427 or so that the solver can reach: its angle
    // never passes 64°, where tan θ − θ is about 0.933. An empty result is therefore the normal
    // answer here, not a fault.
    EXPECT_NEAR(computeChargePath(input, bridgeRow).paramA, 1.18, 0.005);
    EXPECT_FALSE(computeDesign(input, bridgeRow).has_value());
}

TEST_F(ComputationTest, TinyLoadCurrentOverflowsTheWindingResistance) {
    try {
        // 1E-33 is itself an ordinary Single, so the overflow comes from the calculation and not
        // from the input. It must arrive as a RuntimeError; if the call returns normally, FAIL
        // ends the test.
        computeDesign(designOf(RectifierKind::Bridge, 12, 1E-33f, 1, 5), bridgeRow);
        FAIL() << "no fault";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.number(), ErrorNumber::Overflow);
    }
}

}  // namespace
}  // namespace rectifier
