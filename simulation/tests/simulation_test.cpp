// The designs in ngspice: they run, and the simulated figures stay as close to the
// computed ones as measured when the method was checked (doc/validation.md).

#include "simulation/simulator.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "design/coefficients.hpp"
#include "design/computation.hpp"
#include "testing/program_paths.hpp"
#include "testing/text_files.hpp"
#include "testing/case_name.hpp"

namespace rectifier {
namespace {

// Every bound below is the difference measured with ngspice 39 plus this margin, in
// percentage points, for other ngspice versions and builds.
constexpr double marginPoints = 2;

struct CheckedDesign {
    const char* name;
    RectifierKind kind;
    Single voltage;
    Single current;
    Single ripplePercent;
    // The measured differences, simulated against computed, in percent of the computed.
    double outputVoltage;
    double ripplePeakToPeak;  // against the permitted 2 · Kp · U0
    double diodePeakCurrent;
    double diodeAverageCurrent;
    double diodeRmsCurrent;
    double windingCurrent;
    // The method's output voltage is to be trusted within 10 % of U0 for this design.
    bool voltageWithinTenPercent;
};

void PrintTo(const CheckedDesign& design, std::ostream* out) { *out << design.name; }

SimulationCase caseOf(const CheckedDesign& checked) {
    const DesignInput input{.kind = checked.kind, .outputVoltage = checked.voltage,
                            .loadCurrent = checked.current, .coreFactor = 1,
                            .rippleFraction = checkedSingle(Extended{checked.ripplePercent} / 100)};
    const auto result = computeDesign(input, selectCircuitCoefficients(checked.kind));
    return {.input = input, .result = result.value(), .title = checked.name};
}

double percentOff(double simulated, double computed) { return 100 * (simulated - computed) / computed; }

class SimulationTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetArithmeticFaults();
        const std::string whyNot = simulatorUnavailableReason();
        if (!whyNot.empty()) GTEST_SKIP() << whyNot;
    }
};

class CheckedDesignTest : public SimulationTest, public ::testing::WithParamInterface<CheckedDesign> {};

TEST_P(CheckedDesignTest, SimulatedFiguresStayWithinTheMeasuredDifferences) {
    const CheckedDesign& checked = GetParam();
    const SimulationCase design = caseOf(checked);
    const PrivateDirectory directory;
    const SimulationOutcome outcome = simulateDesign({.design = design}, directory);
    ASSERT_TRUE(outcome.simulation) << outcome.error;
    const SimulatedFigures& simulated = outcome.simulation->figures;
    const DesignResult& computed = design.result;
    const double permittedRipple = 2.0 * checked.ripplePercent / 100 * checked.voltage;
    // Every measured figure is below the computed one: the method stays on the safe side.
    const auto expectWithin = [](double simulatedValue, double computedValue, double measured) {
        const double difference = percentOff(simulatedValue, computedValue);
        EXPECT_NEAR(difference, measured, marginPoints) << simulatedValue << " simulated, " << computedValue << " computed";
        EXPECT_LT(difference, 0) << simulatedValue << " simulated above " << computedValue << " computed";
    };
    expectWithin(simulated.outputVoltage, checked.voltage, checked.outputVoltage);
    expectWithin(simulated.ripplePeakToPeak, permittedRipple, checked.ripplePeakToPeak);
    expectWithin(simulated.diodePeakCurrent, computed.diodePeakCurrent, checked.diodePeakCurrent);
    expectWithin(simulated.diodeAverageCurrent, computed.diodeAverageCurrent, checked.diodeAverageCurrent);
    expectWithin(simulated.diodeRmsCurrent, computed.diodeRmsCurrent, checked.diodeRmsCurrent);
    expectWithin(simulated.windingCurrent, computed.windingCurrent, checked.windingCurrent);
    if (checked.voltageWithinTenPercent) {
        EXPECT_NEAR(simulated.outputVoltage, checked.voltage, 0.1 * checked.voltage);
    }
}

// The four circuits of the worked example's values (12 V, 1 A, ШЛ, 5 %) and two others.
// Every design delivers less than U0: the diode model drops the full 0.7 V at the
// average current, where the method's resistance r_d drops a third of it. The doubler
// misses most (−18 %, and −13 % with diodes of resistance r_d alone): the method takes
// its A with the whole U0, while each half of the doubler charges its capacitor to U0 / 2.
INSTANTIATE_TEST_SUITE_P(
    Designs, CheckedDesignTest,
    ::testing::Values(
        CheckedDesign{"half_wave", RectifierKind::HalfWave, 12, 1, 5, -2.63, -40.8, -0.79, -2.63, -1.77, -1.77,
                      true},
        CheckedDesign{"centre_tap", RectifierKind::FullWaveCenterTap, 12, 1, 5, -3.00, -29.7, -1.68, -3.00,
                      -2.40, -2.40, true},
        CheckedDesign{"bridge", RectifierKind::Bridge, 12, 1, 5, -5.73, -32.5, -2.98, -5.72, -4.46, -4.46, true},
        CheckedDesign{"doubler", RectifierKind::Doubler, 12, 1, 5, -18.23, -63.5, -30.18, -18.23, -24.59,
                      -24.59, false},
        CheckedDesign{"bridge_5V_2A", RectifierKind::Bridge, 5, 2, 5, -12.23, -45.4, -7.01, -12.23, -9.80,
                      -9.80, false},
        CheckedDesign{"doubler_300V_100mA", RectifierKind::Doubler, 300, 0.1f, 5, -8.44, -51.2, -25.67, -8.44,
                      -17.58, -17.58, false}),
    test_support::CaseName{});

// The netlist is a plain file that ngspice runs in batch mode without a control block.
TEST_F(SimulationTest, NetlistFilesRunInNgspiceBatchMode) {
    if (std::system("command -v ngspice >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ngspice program";
    for (const RectifierKind kind : {RectifierKind::HalfWave, RectifierKind::FullWaveCenterTap,
                                     RectifierKind::Bridge, RectifierKind::Doubler}) {
        const CheckedDesign checked{"12 V 1 A", kind, 12, 1, 5, 0, 0, 0, 0, 0, 0, false};
        const std::string stem = test_support::scratchPath("circuit" + std::to_string(static_cast<int>(kind)));
        std::ofstream(stem + ".cir") << netlistOf(caseOf(checked)).text();
        const std::string command = "ngspice -b '" + stem + ".cir' >'" + stem + ".log' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        const std::string log = test_support::fileBytes(stem + ".log");
        EXPECT_EQ(log.find("rror"), std::string::npos) << log;
        EXPECT_NE(log.find("winding_current"), std::string::npos) << log;
    }
}

// The simulation runs in a child process: ngspice's arithmetic leaves no flag and no
// mode behind in the caller's floating-point environment.
TEST_F(SimulationTest, FloatingPointEnvironmentIsKept) {
    const CheckedDesign checked{"half-wave", RectifierKind::HalfWave, 12, 1, 5, 0, 0, 0, 0, 0, 0, false};
    const SimulationCase design = caseOf(checked);
    const PrivateDirectory directory;
    resetArithmeticFaults();
    std::feclearexcept(FE_ALL_EXCEPT);
    ASSERT_TRUE(simulateDesign({.design = design}, directory).simulation);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}

// Switch-on and the ends of the mains tolerance of the 12 V bridge: the surge lies
// between the steady diode peak and the crest of high mains over r; low mains give
// less than nominal, high mains without load more, and less than the crest.
TEST_F(SimulationTest, SwitchOnAndMainsRunsLieWhereTheCircuitPutsThem) {
    const CheckedDesign checked{"bridge", RectifierKind::Bridge, 12, 1, 5, 0, 0, 0, 0, 0, 0, false};
    const SimulationCase design = caseOf(checked);
    const PrivateDirectory directory;
    const SimulationOutcome outcome = simulateDesign({.design = design, .mainsTolerance = 0.1}, directory);
    ASSERT_TRUE(outcome.simulation) << outcome.error;
    const DesignSimulation& s = *outcome.simulation;
    const double highCrest = std::sqrt(2.0) * 1.1 * design.result.windingVoltage;
    EXPECT_GT(s.surgeCurrent, s.figures.diodePeakCurrent);
    EXPECT_LT(s.surgeCurrent, highCrest / design.result.totalResistance);
    EXPECT_LT(s.lowLineVoltage, s.figures.outputVoltage);
    EXPECT_GT(s.highLineNoLoadVoltage, s.figures.outputVoltage);
    EXPECT_LT(s.highLineNoLoadVoltage, highCrest);
}

// --refine: the winding voltage that gives U0 (within 0.5 %) and the smallest capacitance
// that keeps the ripple (within 2 % below the permitted), in at most 12 simulations, for
// the four circuits of the worked example's values and the 5 V bridge; every circuit
// delivers less than U0 with the method's winding, so the refined one is higher.
TEST_F(SimulationTest, RefinementMeetsTheVoltageAndTheRippleInTwelveRuns) {
    const PrivateDirectory directory;
    const auto at = [](const char* name, RectifierKind kind, Single voltage, Single current) {
        return CheckedDesign{name, kind, voltage, current, 5, 0, 0, 0, 0, 0, 0, false};
    };
    for (const CheckedDesign& checked :
         {at("half-wave", RectifierKind::HalfWave, 12, 1), at("centre-tap", RectifierKind::FullWaveCenterTap, 12, 1),
          at("bridge", RectifierKind::Bridge, 12, 1), at("doubler", RectifierKind::Doubler, 12, 1),
          at("bridge 5 V", RectifierKind::Bridge, 5, 2)}) {
        const SimulationCase design = caseOf(checked);
        const SimulationOutcome outcome = simulateDesign({.design = design, .refine = true}, directory);
        ASSERT_TRUE(outcome.simulation) << checked.name << ": " << outcome.error;
        ASSERT_TRUE(outcome.simulation->refinement) << checked.name << ": " << outcome.simulation->refinementError;
        const Refinement& refined = *outcome.simulation->refinement;
        const double permitted = 2.0 * checked.ripplePercent / 100 * checked.voltage;
        EXPECT_NEAR(refined.figures.outputVoltage, checked.voltage, 0.005 * checked.voltage) << checked.name;
        EXPECT_LE(refined.figures.ripplePeakToPeak, permitted) << checked.name;
        EXPECT_GE(refined.figures.ripplePeakToPeak, 0.98 * permitted) << checked.name;
        EXPECT_LE(refined.runs, 12) << checked.name;
        EXPECT_GT(refined.windingVoltage, design.result.windingVoltage) << checked.name;
    }
}

// A library that cannot be loaded is said in one line. The loader runs once a process, so
// the test runs in a child process, with the environment naming a library that does not
// exist; death tests run before the others, while no test has loaded the library yet.
TEST(SimulatorAvailabilityDeathTest, MissingLibraryIsSaidInOneLine) {
#ifndef RECTIFIER_LOADS_NGSPICE
    GTEST_SKIP() << "this build loads no ngspice library";
#endif
    const auto reportAndEnd = [] {
        ::setenv(ngspiceLibraryVariable, "libngspice-absent.so.0", 1);
        const std::string reason = simulatorUnavailableReason();
        std::fputs((reason + "|").c_str(), stderr);
        std::exit(reason.empty() ? 1 : 0);
    };
    EXPECT_EXIT(reportAndEnd(), ::testing::ExitedWithCode(0),
                "^ngspice is not installed \\([^\n]*libngspice-absent\\.so\\.0[^\n]*\\)\\|$");
}

}  // namespace
}  // namespace rectifier
