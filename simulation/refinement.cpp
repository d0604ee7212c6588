#include "simulation/refinement.hpp"

#include <array>
#include <cmath>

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
    return {figures.outputVoltage - outputVoltage, std::log(figures.ripplePeakToPeak / (aimedRipple * permittedRipple))};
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
    SettledRun run = nominal;
    const auto simulate = [&](const SimulationCase& design, const std::vector<double>& start) {
        const RunConditions conditions{.startState = start, .capacitanceFactor = lowest};
        return runSteadyState(library, netlistOf(design, conditions), plan);
    };
    int runs = 1;
    if (lowest != 1) {
        run = simulate(method, nominal.endState);
        ++runs;
        if (!run.figures) return {std::nullopt, run.error};
    }
    Vector miss = missOf(*run.figures, target, permitted);
    // The first slopes: the output in proportion to U2, the ripple in inverse proportion to C.
    Matrix slopes{{{run.figures->outputVoltage / point[0], 0}, {0, -1}}};
    for (;; ++runs) {
        if (meetsTargets(*run.figures, target, permitted)) {
            const SimulationCase refined = designAt(method, point);
            return {Refinement{.windingVoltage = refined.result.windingVoltage,
                               .filterCapacitance = refined.result.filterCapacitance,
                               .figures = *run.figures,
                               .runs = runs},
                    {}};
        }
        if (runs >= maximumRefinementRuns) break;
        const Vector step = solve(slopes, {-miss[0], -miss[1]});
        if (!std::isfinite(step[0]) || !std::isfinite(step[1])) break;
        const SimulationCase next = designAt(method, {point[0] + step[0], point[1] + step[1]});
        const Vector reached{next.result.windingVoltage, std::log(static_cast<double>(next.result.filterCapacitance))};
        // The capacitors start where the last run ended, in proportion to the winding.
        std::vector<double> start = run.endState;
        for (double& volts : start) volts *= reached[0] / point[0];
        run = simulate(next, start);
        if (!run.figures) return {std::nullopt, run.error};
        const Vector nextMiss = missOf(*run.figures, target, permitted);
        update(slopes, {reached[0] - point[0], reached[1] - point[1]}, {nextMiss[0] - miss[0], nextMiss[1] - miss[1]});
        point = reached;
        miss = nextMiss;
    }
    return {std::nullopt, "no winding voltage and capacitance found within " + std::to_string(maximumRefinementRuns) +
                              " simulations"};
}

}  // namespace rectifier
