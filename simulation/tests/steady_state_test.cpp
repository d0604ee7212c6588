// The settling run against the long fixed one (100 cycles at 1,000 steps a cycle)
// and against a run ten times finer: the same figures to three significant digits
// (within half a unit of the third) on the designs of the README's table and three with low
// ripple or high current.

#include "simulation/steady_state.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "design/coefficients.hpp"
#include "design/computation.hpp"
#include "simulation/doubler_start.hpp"
#include "simulation/ngspice_library.hpp"
#include "simulation/no_load_output.hpp"
#include "testing/case_name.hpp"

namespace rectifier {
namespace {

struct Design {
    const char* name;
    RectifierKind kind;
    Single voltage;
    Single current;
    Single ripplePercent;
    int coreFactor;
};

void PrintTo(const Design& design, std::ostream* out) { *out << design.name; }

SimulationCase caseOf(const Design& d) {
    const DesignInput input{.kind = d.kind,
                            .outputVoltage = d.voltage,
                            .loadCurrent = d.current,
                            .coreFactor = static_cast<Single>(d.coreFactor),
                            .rippleFraction = checkedSingle(Extended{d.ripplePercent} / 100)};
    return {.input = input, .result = computeDesign(input, selectCircuitCoefficients(d.kind)).value()};
}

void expectSameFigures(const SimulatedFigures& a, const SimulatedFigures& b) {
    const double pairs[][2] = {{a.outputVoltage, b.outputVoltage},
                               {a.ripplePeakToPeak, b.ripplePeakToPeak},
                               {a.diodePeakCurrent, b.diodePeakCurrent},
                               {a.diodeAverageCurrent, b.diodeAverageCurrent},
                               {a.diodeRmsCurrent, b.diodeRmsCurrent},
                               {a.windingCurrent, b.windingCurrent},
                               {a.capacitorRippleCurrent, b.capacitorRippleCurrent}};
    for (const auto& [first, second] : pairs) {
        // Half a unit of the third significant digit.
        const double halfUnit = 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(second))) - 2);
        EXPECT_NEAR(first, second, halfUnit);
    }
}

class SettlingRunTest : public ::testing::TestWithParam<Design> {
protected:
    void SetUp() override {
        resetArithmeticFaults();
        library_ = NgspiceLibrary::instance(whyNot_);
        if (library_ == nullptr) GTEST_SKIP() << whyNot_;
    }
    SimulatedFigures figures(const Netlist& netlist, const RunPlan& plan) {
        const SettledRun run = runSteadyState(*library_, netlist, plan);
        EXPECT_TRUE(run.figures) << run.error;
        return run.figures.value_or(SimulatedFigures{});
    }
    std::string whyNot_;
    NgspiceLibrary* library_ = nullptr;
};

TEST_P(SettlingRunTest, AgreesWithTheLongRunAndATenTimesFinerOne) {
    const SimulationCase design = caseOf(GetParam());
    const Netlist netlist = netlistOf(design, nominalConditionsOf(design));
    const RunPlan fast{.stepsPerCycle = stepsPerCycleFor(design)};
    const SimulatedFigures settled = figures(netlist, fast);
    expectSameFigures(settled, figures(netlist, {.stepsPerCycle = 1000, .fixedCycles = 100}));
    expectSameFigures(settled, figures(netlist, {.stepsPerCycle = 10 * fast.stepsPerCycle}));
}

INSTANTIATE_TEST_SUITE_P(Designs, SettlingRunTest,
                         ::testing::Values(Design{"half_wave", RectifierKind::HalfWave, 12, 1, 5, 1},
                                           Design{"centre_tap", RectifierKind::FullWaveCenterTap, 12, 1, 5, 1},
                                           Design{"bridge", RectifierKind::Bridge, 12, 1, 5, 1},
                                           Design{"doubler", RectifierKind::Doubler, 12, 1, 5, 1},
                                           Design{"doubler_3A", RectifierKind::Doubler, 12, 3, 5, 1},
                                           Design{"bridge_5V_2A", RectifierKind::Bridge, 5, 2, 5, 1},
                                           Design{"doubler_300V_100mA", RectifierKind::Doubler, 300, 0.1f, 5, 1},
                                           Design{"half_wave_1_percent", RectifierKind::HalfWave, 12, 1, 1, 1},
                                           Design{"bridge_PL_1_percent", RectifierKind::Bridge, 12, 1, 1, 2},
                                           Design{"bridge_24V_5A", RectifierKind::Bridge, 24, 5, 10, 1}),
                         test_support::CaseName{});

// A like run from a settled run's end (low mains, from the nominal run's capacitor
// voltages at 1 - t) with that run's ratio: the figures of the run from a start of its
// own and of the long fixed run, in no more cycles than the run from its own start.
TEST_P(SettlingRunTest, ALikeRunFromASettledEndKeepsItsFigures) {
    const SimulationCase design = caseOf(GetParam());
    const RunPlan plan{.stepsPerCycle = stepsPerCycleFor(design)};
    const SettledRun nominal = runSteadyState(*library_, netlistOf(design, nominalConditionsOf(design)), plan);
    ASSERT_TRUE(nominal.figures) << nominal.error;
    ASSERT_TRUE(nominal.ratio);
    RunConditions low{.mainsFactor = 0.9, .startState = nominal.endState};
    for (double& volts : low.startState) volts *= 0.9;
    const SettledRun alone = runSteadyState(*library_, netlistOf(design, low), plan);
    RunPlan likePlan = plan;
    likePlan.knownRatio = nominal.ratio;
    const SettledRun like = runSteadyState(*library_, netlistOf(design, low), likePlan);
    ASSERT_TRUE(alone.figures && like.figures) << alone.error << like.error;
    expectSameFigures(*like.figures, *alone.figures);
    expectSameFigures(*like.figures, figures(netlistOf(design, low), {.stepsPerCycle = 1000, .fixedCycles = 100}));
    EXPECT_LE(like.cycles, alone.cycles);
}

// The switch-on surge is D1's first pulse, within the first half-wave: the highest
// current of half a cycle is that of a whole one, to the bit, in every circuit.
TEST(SwitchOnPeak, HalfACycleHoldsTheFirstPulse) {
    std::string whyNot;
    NgspiceLibrary* library = NgspiceLibrary::instance(whyNot);
    if (library == nullptr) GTEST_SKIP() << whyNot;
    for (const RectifierKind kind : {RectifierKind::HalfWave, RectifierKind::FullWaveCenterTap, RectifierKind::Bridge,
                                     RectifierKind::Doubler, RectifierKind::Dual}) {
        const SimulationCase design = caseOf({"surge", kind, 12, 1, 5, 1});
        const Netlist netlist = netlistOf(design, {.mainsFactor = 1.1, .switchOn = true});
        const int steps = stepsPerCycleFor(design);
        const PeakRun half = runPeakDiodeCurrent(*library, netlist, 0.5, steps);
        const PeakRun whole = runPeakDiodeCurrent(*library, netlist, 1, steps);
        ASSERT_TRUE(half.peak && whole.peak) << half.error << whole.error;
        EXPECT_EQ(*half.peak, *whole.peak) << static_cast<int>(kind);
    }
}

// The doubler's capacitors start nearer where they settle than the netlist's U0 / 2 each,
// which the method's doubler puts some 17 % high.
TEST(DoublerStart, NearerTheSteadyStateThanHalfOfU0) {
    std::string whyNot;
    NgspiceLibrary* library = NgspiceLibrary::instance(whyNot);
    if (library == nullptr) GTEST_SKIP() << whyNot;
    for (const Single current : {0.5f, 1.0f, 3.0f}) {
        const SimulationCase design = caseOf({"doubler", RectifierKind::Doubler, 12, current, 5, 1});
        const std::vector<double> start = doublerStartState(design);
        const SettledRun run = runSteadyState(*library, netlistOf(design), {.stepsPerCycle = stepsPerCycleFor(design)});
        ASSERT_TRUE(run.figures) << run.error;
        ASSERT_EQ(start.size(), 2u);
        const double half = static_cast<double>(design.input.outputVoltage) / 2;
        EXPECT_LT(std::fabs(start[0] - run.endState[0]), std::fabs(half - run.endState[0])) << current;
        EXPECT_LT(std::fabs(start[1] - run.endState[1]), std::fabs(-half - run.endState[1])) << current;
    }
}

// The no-load output at high mains that the estimate gives is where a long run from it
// stays: the highest output of its last cycles within 0.1 % of the estimate (the bleed a
// resistance, drawing more than its fraction of I0 at the higher output; at the fraction
// of I0 itself the bridge's estimate is 0.2 % high).
TEST(NoLoadOutput, TheEstimateIsWhereTheOutputSettles) {
    std::string whyNot;
    NgspiceLibrary* library = NgspiceLibrary::instance(whyNot);
    if (library == nullptr) GTEST_SKIP() << whyNot;
    for (const RectifierKind kind : {RectifierKind::HalfWave, RectifierKind::Bridge, RectifierKind::Doubler}) {
        const SimulationCase design = caseOf({"no load", kind, 12, 1, 5, 1});
        const double estimate = noLoadOutputEstimate(design, 1.1);
        const Netlist netlist =
            netlistOf(design, {.mainsFactor = 1.1, .loadFraction = noLoadFraction, .startVoltage = estimate});
        const SettledRun run = runSteadyState(*library, netlist, {.stepsPerCycle = 200, .fixedCycles = 200});
        ASSERT_TRUE(run.outputPeak) << run.error;
        EXPECT_NEAR(*run.outputPeak / estimate, 1, 1e-3) << static_cast<int>(kind);
    }
}

// A run that has not settled within its bound of cycles is a failure that says so.
TEST(SettlingRunBound, ARunThatDoesNotSettleWithinItsCyclesFails) {
    std::string whyNot;
    NgspiceLibrary* library = NgspiceLibrary::instance(whyNot);
    if (library == nullptr) GTEST_SKIP() << whyNot;
    const SimulationCase design = caseOf({"bridge", RectifierKind::Bridge, 12, 1, 5, 1});
    const SettledRun run = runSteadyState(*library, netlistOf(design), {.stepsPerCycle = 200, .maximumCycles = 2});
    EXPECT_FALSE(run.figures);
    EXPECT_EQ(run.error, "the output did not settle within 2 cycles");
    EXPECT_EQ(run.cycles, 2);
}

// Settled: the last step and its geometric rest within the tolerance; a step that
// shrinks slowly or not at all counts as nineteen more of it.
TEST(HasSettled, TheStepAndItsRestWithinTheTolerance) {
    struct Case {
        double before, previous, latest;
        bool settled;
    };
    const Case cases[] = {
        {10.0, 10.01, 10.0101, true},       // ratio 0.01: the rest is nothing
        {10.0, 10.001, 10.0019, false},     // ratio 0.9: nine more steps of 9e-4
        {10.0, 10.0001, 10.000192, false},  // ratio 0.92: 11.5 more steps of 9.2e-5, 1.06e-3
        {10.0, 10.0001, 10.00015, true},    // ratio 0.5, step 5e-5
        {10.0, 10.0001, 10.0003, false},    // growing: nineteen more steps of 2e-4
        {10.0, 10.00005, 10.0001, true},    // not shrinking, nineteen times 5e-5 within 1e-3
        {10.0, 10.0, 10.0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hasSettled(c.before, c.previous, c.latest, 1e-4), c.settled) << c.before << " " << c.latest;
    }
}

}  // namespace
}  // namespace rectifier
