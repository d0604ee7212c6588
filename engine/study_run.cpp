#include "engine/study_run.hpp"

#include "engine/design_exports.hpp"
#include "engine/study_simulation.hpp"
#include "fast/fast_cutoff_solver.hpp"

namespace rectifier::engine {

ComputedDesign studyDesign(const StudyRequest& request, CutoffSolver& solver) {
    ComputedDesign design;
    forEachDesignCase(request.design,
                      [&](const DesignCase& designCase) { design = computeDesignCase(designCase, {}, solver); });
    return design;
}

study::BuiltSupply builtSupplyOf(const ComputedDesign& design) {
    const DesignCase& c = design.designCase;
    return {.input = c.input,
            .coefficients = c.coefficients,
            .constants = c.constants,
            .result = *design.result(),
            .regulator = c.supply.regulator};
}

bool movesFigure(const study::Spreads& spreads, study::Figure figure, study::Parameter parameter) {
    const study::Spread& spread = spreads[study::indexOf(parameter)];
    return study::trendOf(figure, parameter) != study::Trend::None && spread.low != spread.high;
}

StudyResult runStudy(const StudyRequest& request, unsigned threads) {
    StudyResult result{.limits = request.limits, .seed = request.seed};
    FastCutoffSolver solver;
    const std::optional<ComputedDesign> design = studyDesign(request, solver);
    result.designCase = design->designCase;
    if (design->result() == nullptr) {
        result.error = design->error;
        return result;
    }
    const study::BuiltSupply supply = builtSupplyOf(*design);
    result.figures = study::studiedFigures(supply);
    result.spreads = spreadsOf(request, design->designCase);
    result.nominal = study::figuresAt(supply, study::centreOf(result.spreads), solver);
    result.corners = study::worstCorners(supply, result.spreads, solver);
    if (request.samples > 0) {
        const study::MonteCarloPlan plan{
            .spreads = result.spreads, .limits = request.limits, .samples = request.samples, .seed = request.seed};
        result.simulated = request.design.simulate;
        if (result.simulated) {
            result.monteCarlo = simulatedMonteCarlo(simulationRequestOf(*design), supply, plan, 0,
                                                    study::batchCount(plan.samples), static_cast<int>(threads));
        } else {
            result.monteCarlo =
                study::runMonteCarlo(supply, plan, threads, [] { return std::make_unique<FastCutoffSolver>(); });
        }
    }
    return result;
}

}  // namespace rectifier::engine
