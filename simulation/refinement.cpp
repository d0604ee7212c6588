#include "simulation/refinement.hpp"

#include <array>
#include <cmath>

#include "simulation/bench_models.hpp"

namespace rectifier {

namespace {

// Aimed at the middle of the accepted bands: U0 itself, and 1 % below the permitted ripple.
constexpr double voltageBand = 0.005;
constexpr double rippleBandBelow = 0.02;
constexpr double aimedRipple = 0.99;

using Vector = std::array<double, 2>;
using Matrix = std::array<Vector, 2>;

// (U2, ln C) of a design, and the design of (U2, ln C), both rounded to Single.
SimulationCase designAt(const SimulationCase& method, const Vector& point) {
    SimulationCase design = method;
    design.result.windingVoltage = static_cast<Single>(point[0]);
    design.result.filterCapacitance = static_cast<Single>(std::exp(point[1]));
    return design;
}

// How far the figures are from the aims: volts of output, and ln of the ripple's ratio.
Vector missOf(const SimulatedFigures& figures, double outputVoltage, double permittedRipple) {
    return {figures.outputVoltage - outputVoltage,
            std::log(figures.ripplePeakToPeak / (aimedRipple * permittedRipple))};
}

Vector solve(const Matrix& a, const Vector& b) {
    const double determinant = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    return {(b[0] * a[1][1] - a[0][1] * b[1]) / determinant, (a[0][0] * b[1] - b[0] * a[1][0]) / determinant};
}

// Broyden's update: the slopes corrected so that they carry `step` to `change`.
void update(Matrix& slopes, const Vector& step, const Vector& change) {
    const double length = step[0] * step[0] + step[1] * step[1];
    if (length == 0) return;
    for (int row = 0; row < 2; ++row) {
        const double missed = change[row] - (slopes[row][0] * step[0] + slopes[row][1] * step[1]);
        for (int column = 0; column < 2; ++column) slopes[row][column] += missed * step[column] / length;
    }
}

// The first slopes of (output, ln ripple) over (U2, ln C): the output grows with the
// crest, the drops of the diodes in its path held (√2 · U2 · η − n · Ud, so dU/dU2 is
// (U + n · Ud) / U2); the ripple with the output it carries and in inverse proportion to C.
Matrix firstSlopes(const SimulationCase& method, const SimulatedFigures& figures, double windingVoltage) {
    const RectifierKind kind = method.input.kind;
    const double diodes = kind == RectifierKind::Bridge || kind == RectifierKind::Doubler ? 2 : 1;
    const double drop = forwardVoltage(benchModelsOf(method).diode, method.result.diodeAverageCurrent);
    const double voltageSlope = (figures.outputVoltage + diodes * drop) / windingVoltage;
    return {{{voltageSlope, 0}, {voltageSlope / figures.outputVoltage, -1}}};
}

}  // namespace

bool meetsTargets(const SimulatedFigures& figures, double outputVoltage, double permittedRipple) {
    return std::fabs(figures.outputVoltage - outputVoltage) <= voltageBand * outputVoltage &&
           figures.ripplePeakToPeak <= permittedRipple &&
           figures.ripplePeakToPeak >= (1 - rippleBandBelow) * permittedRipple;
}

RefinementOutcome refineDesign(NgspiceLibrary& library, const SimulationCase& method, const SettledRun& nominal,
                               const RunPlan& plan) {
    const double target = method.input.outputVoltage;
    const double permitted = 2 * static_cast<double>(method.input.rippleFraction) * target;
    const double lowest = 1 - method.parts.capacitorTolerance;
    Vector point{method.result.windingVoltage, std::log(static_cast<double>(method.result.filterCapacitance))};
    const SimulatedFigures& first = *nominal.figures;
    // The method's design with the lowest capacitor is not run: its output is the
    // nominal run's, its ripple in inverse proportion to C.
    SimulatedFigures figures = first;
    figures.ripplePeakToPeak /= lowest;
    std::vector<double> state = nominal.endState;
    std::optional<double> ratio = nominal.ratio;
    Vector miss = missOf(figures, target, permitted);
    Matrix slopes = firstSlopes(method, first, point[0]);
    for (int runs = 1;; ++runs) {
        const Vector step = solve(slopes, {-miss[0], -miss[1]});
        if (!std::isfinite(step[0]) || !std::isfinite(step[1])) break;
        const SimulationCase next = designAt(method, {point[0] + step[0], point[1] + step[1]});
        const Vector reached{next.result.windingVoltage, std::log(static_cast<double>(next.result.filterCapacitance))};
        // The capacitors start where the last run ended, in proportion to the winding.
        for (double& volts : state) volts *= reached[0] / point[0];
        const RunConditions conditions{.startState = state, .capacitanceFactor = lowest};
        // Two cycles of the run can confirm that start, by the ratio the last run approached at.
        RunPlan runPlan = plan;
        runPlan.knownRatio = ratio;
        const SettledRun run = runSteadyState(library, netlistOf(next, conditions), runPlan);
        if (!run.figures) return {std::nullopt, run.error};
        if (meetsTargets(*run.figures, target, permitted)) {
            return {Refinement{.windingVoltage = next.result.windingVoltage,
                               .filterCapacitance = next.result.filterCapacitance,
                               .figures = *run.figures,
                               .runs = runs + 1},
                    {}};
        }
        if (runs + 1 >= maximumRefinementRuns) break;
        const Vector nextMiss = missOf(*run.figures, target, permitted);
        update(slopes, {reached[0] - point[0], reached[1] - point[1]}, {nextMiss[0] - miss[0], nextMiss[1] - miss[1]});
        point = reached;
        miss = nextMiss;
        state = run.endState;
        ratio = run.ratio;
    }
    return {std::nullopt, "no winding voltage and capacitance found within " + std::to_string(maximumRefinementRuns) +
                              " simulations"};
}

}  // namespace rectifier
