// The designs on the bench in ngspice, run in the test's own process: they run, and the
// simulated figures stay as close to the computed ones as measured when the method was
// checked (doc/validation.md).

#include "simulation/simulator.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "design/coefficients.hpp"
#include "design/computation.hpp"
#include "design/dual_supply.hpp"
#include "design/headroom.hpp"
#include "simulation/diode_choice.hpp"
#include "testing/case_name.hpp"
#include "testing/program_paths.hpp"
#include "testing/text_files.hpp"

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
    double troughVoltage;  // the lowest output against U0 · (1 − Kp)
    // The method's output voltage is to be trusted within 10 % of U0 for this design.
    bool voltageWithinTenPercent;
};

CheckedDesign unmeasured(const char* name, RectifierKind kind, Single voltage = 12, Single current = 1) {
    return {name, kind, voltage, current, 5, 0, 0, 0, 0, 0, 0, 0, false};
}

void PrintTo(const CheckedDesign& design, std::ostream* out) { *out << design.name; }

SimulationCase caseOf(const CheckedDesign& checked) {
    const DesignInput input{.kind = checked.kind,
                            .outputVoltage = checked.voltage,
                            .loadCurrent = checked.current,
                            .coreFactor = 1,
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
    const SimulationOutcome outcome = runDesignSimulation({.design = design});
    ASSERT_TRUE(outcome.simulation) << outcome.error;
    const SimulatedFigures& simulated = outcome.simulation->figures;
    const DesignResult& computed = design.result;
    const double permittedRipple = 2.0 * checked.ripplePercent / 100 * checked.voltage;
    const auto expectWithin = [](double simulatedValue, double computedValue, double measured) {
        const double difference = percentOff(simulatedValue, computedValue);
        EXPECT_NEAR(difference, measured, marginPoints)
            << simulatedValue << " simulated, " << computedValue << " computed";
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
    PlainCutoffSolver solver;
    const CircuitCoefficients circuit = selectCircuitCoefficients(checked.kind);
    const TroughFigures trough = computeTroughFigures(design.input, circuit, computed, {}, 20, solver);
    expectWithin(outcome.simulation->troughVoltage, trough.troughVoltage, checked.troughVoltage);
}

// The four circuits of the worked example's values (12 V, 1 A, ШЛ, 5 %), the ± supply
// (each half's current, both rails' pulses, off by what one diode's is) and others,
// on the default bench: the silicon rectifier of the smallest class that carries the
// current, the estimated leakage inductance and ESR. The real diode's drop at the
// average current is near the method's 0.7 V, but its resistance is a tenth of r_d: the
// output comes near U0 and the pulses are higher and narrower than the method's (the
// bridge's peak +17 %, its RMS currents +7 %). The doubler delivers 17 % less: the method
// takes its A with the whole U0, while each half charges its capacitor to U0 / 2.
INSTANTIATE_TEST_SUITE_P(Designs, CheckedDesignTest,
                         ::testing::Values(CheckedDesign{"half_wave", RectifierKind::HalfWave, 12, 1, 5, -1.50, -34.7,
                                                         3.97, -1.46, 0.49, 0.49, 0.42, true},
                                           CheckedDesign{"centre_tap", RectifierKind::FullWaveCenterTap, 12, 1, 5,
                                                         -0.79, -24.7, 5.43, -0.79, 1.49, 1.49, 0.54, true},
                                           CheckedDesign{"bridge", RectifierKind::Bridge, 12, 1, 5, -0.60, -20.9, 16.81,
                                                         -0.61, 6.85, 6.85, 0.57, true},
                                           CheckedDesign{"doubler", RectifierKind::Doubler, 12, 1, 5, -16.71, -54.1,
                                                         -20.81, -16.67, -19.36, -19.37, -14.68, false},
                                           CheckedDesign{"bridge_5V_2A", RectifierKind::Bridge, 5, 2, 5, -7.01, -16.8,
                                                         19.01, -7.01, 4.34, 4.34, -6.23, true},
                                           CheckedDesign{"dual", RectifierKind::Dual, 12, 1, 5, 0.03, -15.4, 10.10,
                                                         0.04, 4.04, 4.04, 0.95, true},
                                           CheckedDesign{"dual_15V_300mA", RectifierKind::Dual, 15, 0.3f, 5, 0.36,
                                                         -18.3, 9.19, 0.38, 4.29, 4.29, 1.36, true},
                                           CheckedDesign{"doubler_300V_100mA", RectifierKind::Doubler, 300, 0.1f, 5,
                                                         -7.96, -51.0, -25.36, -7.95, -17.75, -17.76, -5.67, false}),
                         test_support::CaseName{});

// The ± supply at 12 V with 1 A on the positive rail and 0.25 A on the negative one:
// the design is the heavier rail's; the lighter rail is what the check gives for the
// same winding and capacitors at its current. The circuit is symmetric, so the lighter
// rail is measured as the positive one of the same supply with the loads swapped.
TEST_F(SimulationTest, UnbalancedDualSupplyBothRails) {
    const DesignInput input{
        .kind = RectifierKind::Dual, .outputVoltage = 12, .loadCurrent = 1, .coreFactor = 1, .rippleFraction = 0.05f};
    const CircuitCoefficients circuit = selectCircuitCoefficients(input.kind);
    const DesignResult result = computeDesign(input, circuit).value();
    const LighterRail light = lighterRailOf(input, result, 0.25f, circuit, {}).value();
    const SimulationCase heavyCase{
        .input = input, .result = result, .title = "dual 1 A and 0.25 A", .negativeCurrent = 0.25f};
    const SimulationOutcome heavy = runDesignSimulation({.design = heavyCase});
    ASSERT_TRUE(heavy.simulation) << heavy.error;
    // The lighter rail's load draws 0.25 A at the voltage the check gives it.
    SimulationCase swapped = heavyCase;
    swapped.input.loadCurrent = static_cast<Single>(0.25 * 12 / light.voltage);
    swapped.negativeCurrent = 1;
    const SimulationOutcome lighter = runDesignSimulation({.design = swapped});
    ASSERT_TRUE(lighter.simulation) << lighter.error;
    const SimulatedFigures& heavyFigures = heavy.simulation->figures;
    const SimulatedFigures& lightFigures = lighter.simulation->figures;
    // Measured with ngspice 39 on the default bench: the heavier rail as the balanced
    // supply's (+0.03 %), the lighter one 3.6 % above the check with 15 % more ripple (at
    // a light load the method's ripple is not on the safe side), each half's current
    // 6.3 % above √(Irms_heavy² + Irms_light²) (the balanced one's diode RMS is 4 % above).
    EXPECT_NEAR(percentOff(heavyFigures.outputVoltage, 12), 0.03, marginPoints);
    EXPECT_NEAR(percentOff(lightFigures.outputVoltage, light.voltage), 3.63, marginPoints);
    EXPECT_NEAR(percentOff(lightFigures.ripplePeakToPeak, 2.0 * light.rippleFraction * light.voltage), 15.4,
                marginPoints);
    EXPECT_NEAR(percentOff(heavyFigures.windingCurrent, light.windingCurrent), 6.28, marginPoints);
}

// A published model of a general-purpose 1 A silicon rectifier on the 12 V, 1 A bridge,
// with the method's winding and capacitance and neither leakage nor ESR: the figures a
// plain ngspice run of its netlist gives, within 2 %.
TEST_F(SimulationTest, APublishedDiodeModelGivesItsOwnFigures) {
    SimulationCase design = caseOf(unmeasured("bridge", RectifierKind::Bridge));
    design.parts = {.diode = readDiodeChoice("IS=7.03n N=1.81 RS=0.034").choice.value(),
                    .leakageInductance = 0,
                    .equivalentSeriesResistance = 0};
    const SimulationOutcome outcome = runDesignSimulation({.design = design});
    ASSERT_TRUE(outcome.simulation) << outcome.error;
    const SimulatedFigures& s = outcome.simulation->figures;
    const std::pair<double, double> figures[] = {{s.outputVoltage, 11.97},    {s.ripplePeakToPeak, 0.952},
                                                 {s.diodePeakCurrent, 3.545}, {s.diodeRmsCurrent, 1.184},
                                                 {s.windingCurrent, 1.674},   {s.capacitorRippleCurrent, 1.344}};
    for (const auto& [simulated, published] : figures) EXPECT_NEAR(simulated, published, 0.02 * published);
}

// The netlist is a plain file that ngspice runs in batch mode without a control block.
TEST_F(SimulationTest, NetlistFilesRunInNgspiceBatchMode) {
    if (std::system("command -v ngspice >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ngspice program";
    for (const RectifierKind kind : {RectifierKind::HalfWave, RectifierKind::FullWaveCenterTap, RectifierKind::Bridge,
                                     RectifierKind::Doubler, RectifierKind::Dual}) {
        const CheckedDesign checked = unmeasured("12 V 1 A", kind);
        const std::string stem = test_support::scratchPath("circuit" + std::to_string(static_cast<int>(kind)));
        std::ofstream(stem + ".cir") << netlistOf(caseOf(checked)).text();
        const std::string command = "ngspice -b '" + stem + ".cir' >'" + stem + ".log' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        const std::string log = test_support::fileBytes(stem + ".log");
        EXPECT_EQ(log.find("rror"), std::string::npos) << log;
        EXPECT_NE(log.find("winding_current"), std::string::npos) << log;
    }
}

// Switch-on and the ends of the mains tolerance of the 12 V bridge: the surge lies
// between the steady diode peak and the crest of high mains over the winding's own
// resistance, and is higher without leakage inductance; low mains give less than
// nominal, high mains without load more, and less than the crest.
TEST_F(SimulationTest, SwitchOnAndMainsRunsLieWhereTheCircuitPutsThem) {
    SimulationCase design = caseOf(unmeasured("bridge", RectifierKind::Bridge));
    const SimulationOutcome outcome = runDesignSimulation({.design = design, .mainsTolerance = 0.1});
    ASSERT_TRUE(outcome.simulation) << outcome.error;
    const DesignSimulation& s = *outcome.simulation;
    const double highCrest = std::sqrt(2.0) * 1.1 * design.result.windingVoltage;
    EXPECT_GT(s.surgeCurrent, s.figures.diodePeakCurrent);
    EXPECT_LT(s.surgeCurrent, highCrest / design.result.windingResistance);
    EXPECT_LT(s.lowLineVoltage, s.figures.outputVoltage);
    EXPECT_GT(s.highLineNoLoadVoltage, s.figures.outputVoltage);
    EXPECT_LT(s.highLineNoLoadVoltage, highCrest);
    design.parts.leakageInductance = 0;
    const SimulationOutcome withoutLeakage = runDesignSimulation({.design = design, .mainsTolerance = 0.1});
    ASSERT_TRUE(withoutLeakage.simulation) << withoutLeakage.error;
    EXPECT_GT(withoutLeakage.simulation->surgeCurrent, 1.1 * s.surgeCurrent);
}

// The figures of a netlist file's fixed run, as `ngspice -b` prints its measurements.
std::optional<double> batchMeasurement(const std::string& log, const std::string& name) {
    const std::size_t at = log.find("\n" + name + " ");
    if (at == std::string::npos) return std::nullopt;
    const std::size_t equals = log.find('=', at);
    return std::strtod(log.c_str() + equals + 1, nullptr);
}

// --refine on the four circuits of the worked example's values, on the default bench:
// the refined design's netlist with the capacitor at its lowest, C · (1 − tolerance),
// run by plain ngspice, gives U0 within 1 % and a ripple within the permitted; the
// refinement's own run meets its bands (0.5 %, 2 % below the permitted), in at most 12
// runs, and the refined surge and high-mains output are the refined design's own.
TEST_F(SimulationTest, TheRefinedNetlistAtTheLowestCapacitorMeetsU0AndTheRipple) {
    const bool batch = std::system("command -v ngspice >/dev/null 2>&1") == 0;
    for (const RectifierKind kind :
         {RectifierKind::HalfWave, RectifierKind::FullWaveCenterTap, RectifierKind::Bridge, RectifierKind::Doubler}) {
        const CheckedDesign checked = unmeasured("refined", kind);
        SimulationCase design = caseOf(checked);
        const SimulationOutcome outcome = runDesignSimulation({.design = design, .refine = true});
        ASSERT_TRUE(outcome.simulation) << static_cast<int>(kind) << ": " << outcome.error;
        ASSERT_TRUE(outcome.simulation->refinement)
            << static_cast<int>(kind) << ": " << outcome.simulation->refinementError;
        const Refinement& refined = *outcome.simulation->refinement;
        const double permitted = 2.0 * checked.ripplePercent / 100 * checked.voltage;
        EXPECT_NEAR(refined.figures.outputVoltage, checked.voltage, 0.005 * checked.voltage);
        EXPECT_LE(refined.figures.ripplePeakToPeak, permitted);
        EXPECT_GE(refined.figures.ripplePeakToPeak, 0.98 * permitted);
        EXPECT_LE(refined.runs, 12);
        EXPECT_NE(refined.surgeCurrent, outcome.simulation->surgeCurrent);
        EXPECT_NE(refined.highLineNoLoadVoltage, outcome.simulation->highLineNoLoadVoltage);
        if (!batch) continue;
        design.result.windingVoltage = refined.windingVoltage;
        design.result.filterCapacitance = refined.filterCapacitance;
        const std::string stem = test_support::scratchPath("refined" + std::to_string(static_cast<int>(kind)));
        std::ofstream(stem + ".cir") << netlistOf(design, {.capacitanceFactor = 1 - defaultCapacitorTolerance}).text();
        const std::string command = "ngspice -b '" + stem + ".cir' >'" + stem + ".log' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::string log = test_support::fileBytes(stem + ".log");
        const std::optional<double> output = batchMeasurement(log, measurement::outputVoltage);
        const std::optional<double> ripple = batchMeasurement(log, measurement::ripplePeakToPeak);
        ASSERT_TRUE(output && ripple) << log;
        EXPECT_NEAR(*output, checked.voltage, 0.01 * checked.voltage) << static_cast<int>(kind);
        EXPECT_LE(*ripple, permitted) << static_cast<int>(kind);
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
