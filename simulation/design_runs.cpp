// The runs of one design in the library, in the child process of the design: the
// steady state at nominal mains and the rated load, switch-on at the crest of high
// mains with the capacitors empty, low mains at the rated load, high mains without load.

#include <cmath>

#include "simulation/bench_models.hpp"
#include "simulation/ngspice_library.hpp"
#include "simulation/no_load_output.hpp"
#include "simulation/refinement.hpp"
#include "simulation/simulator.hpp"
#include "simulation/steady_state.hpp"

namespace rectifier {

namespace {

// The no-load output creeps at the pace of the bleed: a run settled to 1e-3 of it
// holds its three digits.
constexpr double noLoadTolerance = 1e-3;
// Switch-on: the surge is D1's first charging pulse, which starts at the crest and ends
// before the half-wave does (D1 conducts in the positive half-wave of every circuit).
constexpr double switchOnCycles = 0.5;

SimulationOutcome failed(const std::string& run, const std::string& error) {
    return {.simulation = std::nullopt, .error = run + ": " + error};
}

// The mains runs take the average and the highest output only, which half the steps hold.
RunPlan mainsPlanOf(const RunPlan& plan) {
    RunPlan mainsPlan = plan;
    mainsPlan.stepsPerCycle = plan.stepsPerCycle / 2;
    return mainsPlan;
}

// What the runs at the ends of the rating found: switch-on at the crest of high mains,
// and high mains without load, with the capacitors' voltages it ended at.
struct Extremes {
    double surgeCurrent = 0;
    double highLineNoLoadVoltage = 0;
    std::vector<double> highLineState{};
    std::optional<double> highLineRatio{};
};

// The runs at the ends of the rating, the one without load from `highStart` where it is
// given (the method's own run's end, for the refined design, approaching by
// `highRatio`), else from its estimate. Empty, or the failure.
std::optional<SimulationOutcome> runExtremes(NgspiceLibrary& library, const SimulationCase& design, const RunPlan& plan,
                                             double t, const std::vector<double>& highStart,
                                             std::optional<double> highRatio, Extremes& extremes) {
    const PeakRun surge = runPeakDiodeCurrent(library, netlistOf(design, {.mainsFactor = 1 + t, .switchOn = true}),
                                              switchOnCycles, plan.stepsPerCycle);
    if (!surge.peak) return failed("switch-on", surge.error);
    extremes.surgeCurrent = *surge.peak;
    RunConditions highLine{.mainsFactor = 1 + t, .loadFraction = noLoadFraction, .startState = highStart};
    if (highStart.empty()) highLine.startVoltage = noLoadOutputEstimate(design, 1 + t);
    RunPlan highPlan = mainsPlanOf(plan);
    highPlan.tolerance = noLoadTolerance;
    highPlan.knownRatio = highRatio;
    const SettledRun high = runSteadyState(library, netlistOf(design, highLine), highPlan);
    if (!high.outputPeak) return failed("high mains without load", high.error);
    extremes.highLineNoLoadVoltage = *high.outputPeak;
    extremes.highLineState = high.endState;
    extremes.highLineRatio = high.ratio;
    return std::nullopt;
}

void refine(NgspiceLibrary& library, const SimulationRequest& request, const SettledRun& nominal, const RunPlan& plan,
            const Extremes& method, DesignSimulation& simulation) {
    RefinementOutcome refined = refineDesign(library, request.design, nominal, plan);
    simulation.refinementError = refined.error;
    if (!refined.refinement) return;
    Refinement& r = *refined.refinement;
    SimulationCase design = request.design;
    design.result.windingVoltage = r.windingVoltage;
    design.result.filterCapacitance = r.filterCapacitance;
    // Without load each capacitor stands at the crest less the drops, which the winding
    // does not change: it moves by the crest's change.
    const double crestChange = std::sqrt(2.0) * (1 + request.mainsTolerance) *
                               (r.windingVoltage - static_cast<double>(request.design.result.windingVoltage));
    std::vector<double> highStart = method.highLineState;
    for (double& volts : highStart) volts += std::copysign(crestChange, volts);
    Extremes extremes;
    if (const auto failure =
            runExtremes(library, design, plan, request.mainsTolerance, highStart, method.highLineRatio, extremes)) {
        simulation.refinementError = "the refined design's " + failure->error;
        return;
    }
    r.surgeCurrent = extremes.surgeCurrent;
    r.highLineNoLoadVoltage = extremes.highLineNoLoadVoltage;
    simulation.refinement = r;
}

}  // namespace

SimulationOutcome runDesignSimulation(const SimulationRequest& request) {
    std::string whyNot;
    NgspiceLibrary* library = NgspiceLibrary::instance(whyNot);
    if (library == nullptr) return {.simulation = std::nullopt, .error = whyNot};
    const SimulationCase& design = request.design;
    const RunPlan plan{.stepsPerCycle = stepsPerCycleFor(design)};
    const double t = request.mainsTolerance;
    const SettledRun nominal = runSteadyState(*library, netlistOf(design, nominalConditionsOf(design)), plan);
    if (!nominal.figures) return failed("steady state", nominal.error);
    DesignSimulation simulation{.figures = *nominal.figures, .troughVoltage = nominal.outputTrough.value_or(0)};
    // Low mains start from the nominal run's end, the capacitors at 1 - t of its voltages.
    RunConditions lowLine{.mainsFactor = 1 - t, .startState = nominal.endState};
    for (double& volts : lowLine.startState) volts *= 1 - t;
    RunPlan lowPlan = mainsPlanOf(plan);
    lowPlan.knownRatio = nominal.ratio;
    const SettledRun low = runSteadyState(*library, netlistOf(design, lowLine), lowPlan);
    if (!low.figures) return failed("low mains", low.error);
    simulation.lowLineVoltage = low.figures->outputVoltage;
    simulation.lowLineTroughVoltage = low.outputTrough.value_or(0);
    Extremes extremes;
    if (const auto failure = runExtremes(*library, design, plan, t, {}, std::nullopt, extremes)) return *failure;
    simulation.surgeCurrent = extremes.surgeCurrent;
    simulation.highLineNoLoadVoltage = extremes.highLineNoLoadVoltage;
    if (request.refine) refine(*library, request, nominal, plan, extremes, simulation);
    return {.simulation = simulation, .error = {}};
}

// The library is loaded here, not initialised: the designs' children, forked after it,
// find it loaded and only initialise it, each once.
std::string simulatorUnavailableReason() { return NgspiceLibrary::load(); }

}  // namespace rectifier
