#include "engine/sweep.hpp"

#include <limits>

#include "arith/numeric.hpp"
#include "engine/input_names.hpp"
#include "design/answer_rules.hpp"
#include "design/coefficients.hpp"

namespace rectifier::engine {

namespace {

DesignCase makeCase(RectifierKind circuit, CoreType core, Single voltage, Single current, Single ripple,
                    const DesignConstants& constants) {
    DesignCase designCase{.circuit = circuit, .core = core, .voltage = voltage, .current = current,
                          .ripple = ripple, .constants = constants};
    designCase.input = {.kind = circuit, .outputVoltage = voltage, .loadCurrent = current,
                        .coreFactor = coreFactorOf(namesOf(core).dialogueAnswer).value(),
                        .rippleFraction = rippleFractionOf(ripple)};
    designCase.coefficients = selectCircuitCoefficients(circuit);
    return designCase;
}

// The load rows at `currents`, each handed to `visit` as it is computed; a fault
// raises before its row is handed.
template <typename Visit>
void visitLoadRows(const DesignCase& designCase, const DesignResult& result, std::span<const Single> currents,
                   CutoffSolver& solver, Visit&& visit) {
    const Single peakVoltage = peakVoltageOf(designCase.coefficients, result);
    for (const Single current : currents) {
        LoadRow row{.current = current};
        ShownPoint shown = shownPointAt(current, peakVoltage, designCase.input, designCase.coefficients, result, solver);
        row.point = shown.point;
        row.shownVoltage = shown.voltage;
        visit(row);
    }
}

// The design's figures and ratings, then `addLoad` with its results. An arithmetic
// fault stops the design: its error is set and what it did not reach stays empty.
template <typename AddLoad>
ComputedDesign computeDesign(const DesignCase& designCase, CutoffSolver& solver, AddLoad&& addLoad) {
    ComputedDesign design{.designCase = designCase};
    try {
        design.figures =
            computeDesignFigures(designCase.input, designCase.coefficients, designCase.constants, solver);
        const auto& result = design.figures->result;
        if (!result) {
            design.error = "no cut-off angle";
        } else {
            design.ratings = computePartRatings(designCase.input, designCase.coefficients, *result,
                                                designCase.constants.mainsTolerance, solver);
            if (designCase.partsRequest) {
                design.parts = parts::choosePartsList(designCase.input, designCase.coefficients, designCase.constants,
                                                      *result, *design.ratings, *designCase.partsRequest);
            }
            addLoad(design, *result);
        }
    } catch (const RuntimeError& fault) {
        design.error = faultMessage(fault.number());
    }
    return design;
}

// The constants of every combination of their lists, in the sweep's order.
void forEachConstants(const DesignRequest& sweep, const std::function<void(const DesignConstants&)>& visit) {
    for (const Single frequency : sweep.frequencies)
        for (const Single diodeDrop : sweep.diodeDrops)
            for (const Single fluxDensity : sweep.fluxDensities)
                for (const Single mainsTolerance : sweep.mainsTolerances)
                    visit({.supplyFrequency = frequency, .fluxDensity = fluxDensity, .diodeDrop = diodeDrop,
                           .mainsTolerance = mainsTolerance});
}

}  // namespace

void appendLoadRows(std::vector<LoadRow>& rows, const DesignCase& designCase, const DesignResult& result,
                    std::span<const Single> currents, CutoffSolver& solver) {
    visitLoadRows(designCase, result, currents, solver, [&](const LoadRow& row) { rows.push_back(row); });
}

std::size_t designCount(const DesignRequest& sweep) {
    std::size_t count = 1;
    for (const std::size_t values : {sweep.circuits.size(), sweep.cores.size(), sweep.voltages.size(),
                                     sweep.currents.size(), sweep.ripples.size(), sweep.frequencies.size(),
                                     sweep.diodeDrops.size(), sweep.fluxDensities.size(),
                                     sweep.mainsTolerances.size()}) {
        if (values != 0 && count > std::numeric_limits<std::size_t>::max() / values) {
            return std::numeric_limits<std::size_t>::max();
        }
        count *= values;
    }
    return count;
}

void forEachDesignCase(const DesignRequest& sweep, const std::function<void(const DesignCase&)>& visit) {
    for (const RectifierKind circuit : sweep.circuits)
        for (const CoreType core : sweep.cores)
            for (const Single voltage : sweep.voltages)
                for (const Single current : sweep.currents)
                    for (const Single ripple : sweep.ripples)
                        forEachConstants(sweep, [&](const DesignConstants& constants) {
                            // Each design starts from the model's environment: no flag that
                            // the last one's exports left (their arithmetic is double) is its fault.
                            resetArithmeticFaults();
                            DesignCase designCase = makeCase(circuit, core, voltage, current, ripple, constants);
                            designCase.partsRequest = sweep.parts;
                            designCase.bench = sweep.bench;
                            visit(designCase);
                        });
}

ComputedDesign computeDesignCase(const DesignCase& designCase, const std::vector<Single>& loads,
                                 CutoffSolver& solver) {
    ComputedDesign design = computeDesign(designCase, solver, [&](ComputedDesign& d, const DesignResult& result) {
        appendLoadRows(d.load, designCase, result, loads, solver);
    });
    // Every load current has its row, whatever the design reached.
    while (design.load.size() < loads.size()) design.load.push_back(LoadRow{.current = loads[design.load.size()]});
    return design;
}

ComputedDesign computeStreamedDesignCase(const DesignCase& designCase, const std::vector<Single>& loads,
                                         CutoffSolver& solver) {
    StreamedLoad streamed{.currents = &loads, .solver = &solver};
    ComputedDesign design = computeDesign(designCase, solver, [&](ComputedDesign&, const DesignResult& result) {
        visitLoadRows(designCase, result, loads, solver, [&](const LoadRow&) { ++streamed.computedRows; });
    });
    design.streamedLoad = streamed;
    return design;
}

std::size_t loadRowCount(const ComputedDesign& design) {
    return design.streamedLoad ? design.streamedLoad->currents->size() : design.load.size();
}

void forEachLoadRow(const ComputedDesign& design, const std::function<void(const LoadRow&)>& visit) {
    if (!design.streamedLoad) {
        for (const LoadRow& row : design.load) visit(row);
        return;
    }
    const StreamedLoad& streamed = *design.streamedLoad;
    const std::span<const Single> currents(*streamed.currents);
    std::size_t index = 0;
    if (const DesignResult* result = design.result(); result != nullptr && streamed.computedRows > 0) {
        // Each row starts as the first computation's did, with no fault flag up: what the
        // exports and the writer did in between is no fault of the rows.
        resetArithmeticFaults();
        try {
            visitLoadRows(design.designCase, *result, currents.first(streamed.computedRows), *streamed.solver,
                          [&](const LoadRow& row) {
                              visit(row);
                              ++index;
                              resetArithmeticFaults();
                          });
        } catch (const RuntimeError&) {
            // Not reached: these rows were computed once without a fault.
        }
    }
    for (; index < currents.size(); ++index) visit(LoadRow{.current = currents[index]});
}

}  // namespace rectifier::engine
