#include "engine/sweep.hpp"

#include <limits>

#include "arith/numeric.hpp"
#include "design/answer_rules.hpp"
#include "design/coefficients.hpp"
#include "design/supply_check.hpp"
#include "engine/as_built.hpp"
#include "engine/input_names.hpp"

namespace rectifier::engine {

namespace {

// The values of one design: the sweep's first five lists (for a check its winding
// voltage and capacitance in place of U0 and the ripple), the constants and the inputs
// beyond the method's.
struct CaseValues {
    RectifierKind circuit;
    CoreType core;
    Single first;  // U0, or a check's winding voltage (0: the catalogue's no-load voltage)
    Single current;
    Single second;  // the ripple, or a check's capacitance
};

DesignCase makeCase(const CaseValues& v, bool check, const DesignConstants& constants, const SupplyInputs& supply) {
    const Single voltage = check ? 0 : v.first;
    const Single ripple = check ? 0 : v.second;
    DesignCase designCase{.circuit = v.circuit,
                          .core = v.core,
                          .voltage = voltage,
                          .current = v.current,
                          .ripple = ripple,
                          .constants = constants};
    const bool dual = v.circuit == RectifierKind::Dual;
    designCase.input = {.kind = v.circuit,
                        .outputVoltage = voltage,
                        .loadCurrent = dual ? designedRailCurrent(v.current, supply.negativeCurrent) : v.current,
                        .coreFactor = coreFactorOf(namesOf(v.core).dialogueAnswer).value(),
                        .rippleFraction = rippleFractionOf(ripple)};
    designCase.coefficients = selectCircuitCoefficients(v.circuit);
    designCase.supply = supply;
    if (!dual) designCase.supply.negativeCurrent = 0;
    if (check) designCase.checked = CheckedParts{.windingVoltage = v.first, .capacitance = v.second};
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
        ShownPoint shown =
            shownPointAt(current, peakVoltage, designCase.input, designCase.coefficients, result, solver);
        row.point = shown.point;
        row.shownVoltage = shown.voltage;
        visit(row);
    }
}

// r_tr as the transformer data say: the core estimate, or the resistance given or worked out.
WindingResistance windingResistanceOf(const DesignCase& designCase) {
    const TransformerData& transformer = designCase.supply.transformer;
    if (transformer.source == ResistanceSource::CoreEstimate) return {};
    return {.given = transformer.resistance};
}

// The figures of the design, or of the check of its given parts; a check that finds its
// output sets the case's voltage, ripple and input to what the parts deliver.
std::optional<DesignFigures> designFiguresOf(DesignCase& designCase, CutoffSolver& solver) {
    resolveTransformer(designCase.supply.transformer, designCase.circuit);
    if (designCase.checked && designCase.checked->windingVoltage == 0) {
        designCase.checked->windingVoltage = designCase.supply.transformer.catalogue.noLoadVoltage;
    }
    if (!designCase.checked) {
        return computeDesignFigures(designCase.input, designCase.coefficients, designCase.constants, solver,
                                    windingResistanceOf(designCase));
    }
    const SupplyParts parts{.windingVoltage = designCase.checked->windingVoltage,
                            .winding = windingResistanceOf(designCase),
                            .coreFactor = designCase.input.coreFactor,
                            .capacitance = designCase.checked->capacitance,
                            .loadCurrent = designCase.input.loadCurrent};
    std::optional<SupplyCheck> check =
        checkSupply(designCase.circuit, parts, designCase.coefficients, designCase.constants);
    if (!check) return std::nullopt;
    designCase.input = check->input;
    designCase.voltage = check->input.outputVoltage;
    designCase.ripple = checkedSingle(Extended{check->input.rippleFraction} * 100);
    return std::move(check->figures);
}

// The ratings and the figures beyond the method's of a design with results; an
// unbalanced ± supply's winding current is that of both rails' pulses.
void completeFigures(ComputedDesign& design, CutoffSolver& solver) {
    const DesignCase& c = design.designCase;
    DesignResult& result = *design.figures->result;
    const std::optional<LighterRail> lighter =
        lighterRailFor(c.supply, c.current, c.input, c.coefficients, c.constants, result);
    if (lighter) result.windingCurrent = lighter->windingCurrent;
    design.ratings = computePartRatings(c.input, c.coefficients, result, c.constants.mainsTolerance, solver);
    design.supply =
        computeSupplyFigures(c.supply, c.current, lighter, c.input, c.coefficients, c.constants, result, solver);
    if (c.partsRequest) {
        // The primary fuse carries the mains side's current, where the mains voltage is given.
        parts::PartsRequest request = *c.partsRequest;
        // The capacitor's low tolerance is the case's, as its trough's.
        request.capacitorTolerance = c.supply.capacitorTolerance;
        if (design.supply->mains) request.primaryCurrent = design.supply->mains->primaryCurrent;
        // The transformer's data given by option: the list's transformer is that part.
        const TransformerData& given = c.supply.transformer;
        if (given.source == ResistanceSource::Catalogue) {
            request.givenTransformer = parts::GivenTransformer{
                .winding = given.catalogue,
                .regulation = given.regulationBase == RegulationBase::FullLoad ? given.regulation : std::nullopt};
        }
        design.parts = parts::choosePartsList(c.input, c.coefficients, c.constants, result, *design.ratings, request);
        design.asBuilt = asBuiltOf(design, solver);
        if (design.asBuilt && design.asBuilt->ratings && design.parts->capacitor) {
            parts::coverRippleCurrent(*design.parts->capacitor, design.asBuilt->ratings->capacitorRippleCurrent,
                                      request.ambient);
        }
        if (design.asBuilt && design.asBuilt->supply && design.asBuilt->supply->mains && design.parts->primaryFuse) {
            parts::coverFuseCurrent(*design.parts->primaryFuse, design.asBuilt->supply->mains->primaryCurrent);
        }
    }
}

// The design's figures and ratings, then `addLoad` with its results. An arithmetic
// fault stops the design: its error is set and what it did not reach stays empty.
template <typename AddLoad>
ComputedDesign computeDesign(const DesignCase& designCase, CutoffSolver& solver, AddLoad&& addLoad) {
    ComputedDesign design{.designCase = designCase};
    try {
        design.figures = designFiguresOf(design.designCase, solver);
        if (!design.figures || !design.figures->result) {
            design.error = "no cut-off angle";
        } else {
            completeFigures(design, solver);
            addLoad(design, *design.figures->result);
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
                    visit({.supplyFrequency = frequency,
                           .fluxDensity = fluxDensity,
                           .diodeDrop = diodeDrop,
                           .mainsTolerance = mainsTolerance});
}

// The inputs beyond the method's of every combination of their lists, in the sweep's order.
void forEachSupply(const DesignRequest& sweep, const std::function<void(const SupplyInputs&)>& visit) {
    for (const TransformerData& transformer : sweep.transformers)
        for (const Single negativeCurrent : sweep.negativeCurrents)
            for (const std::optional<Single>& mainsVoltage : sweep.mainsVoltages)
                for (const Single capacitorTolerance : sweep.capacitorTolerances)
                    for (const std::optional<RegulatorNeeds>& regulator : sweep.regulators)
                        visit({.transformer = transformer,
                               .negativeCurrent = negativeCurrent,
                               .mainsVoltage = mainsVoltage,
                               .capacitorTolerance = capacitorTolerance,
                               .regulator = regulator});
}

// A check's winding voltages: those given, or one 0 for the catalogue's no-load voltage.
std::vector<Single> firstValues(const DesignRequest& sweep) {
    if (!sweep.check) return sweep.voltages;
    return sweep.windingVoltages.empty() ? std::vector<Single>{0} : sweep.windingVoltages;
}

const std::vector<Single>& secondValues(const DesignRequest& sweep) {
    return sweep.check ? sweep.capacitances : sweep.ripples;
}

}  // namespace

void appendLoadRows(std::vector<LoadRow>& rows, const DesignCase& designCase, const DesignResult& result,
                    std::span<const Single> currents, CutoffSolver& solver) {
    visitLoadRows(designCase, result, currents, solver, [&](const LoadRow& row) { rows.push_back(row); });
}

std::size_t designCount(const DesignRequest& sweep) {
    std::size_t count = 1;
    for (const std::size_t values :
         {sweep.circuits.size(), sweep.cores.size(), firstValues(sweep).size(), sweep.currents.size(),
          secondValues(sweep).size(), sweep.frequencies.size(), sweep.diodeDrops.size(), sweep.fluxDensities.size(),
          sweep.mainsTolerances.size(), sweep.transformers.size(), sweep.negativeCurrents.size(),
          sweep.mainsVoltages.size(), sweep.capacitorTolerances.size(), sweep.regulators.size()}) {
        if (values != 0 && count > std::numeric_limits<std::size_t>::max() / values) {
            return std::numeric_limits<std::size_t>::max();
        }
        count *= values;
    }
    return count;
}

void forEachDesignCase(const DesignRequest& sweep, const std::function<void(const DesignCase&)>& visit) {
    const std::vector<Single> firsts = firstValues(sweep);
    for (const RectifierKind circuit : sweep.circuits)
        for (const CoreType core : sweep.cores)
            for (const Single first : firsts)
                for (const Single current : sweep.currents)
                    for (const Single second : secondValues(sweep))
                        forEachConstants(sweep, [&](const DesignConstants& constants) {
                            forEachSupply(sweep, [&](const SupplyInputs& supply) {
                                // Each design starts from the model's environment: no flag that
                                // the last one's exports left (their arithmetic is double) is its fault.
                                resetArithmeticFaults();
                                DesignCase designCase =
                                    makeCase({circuit, core, first, current, second}, sweep.check, constants, supply);
                                designCase.partsRequest = sweep.parts;
                                designCase.bench = sweep.bench;
                                visit(designCase);
                            });
                        });
}

ComputedDesign computeDesignCase(const DesignCase& designCase, const std::vector<Single>& loads, CutoffSolver& solver) {
    ComputedDesign design = computeDesign(designCase, solver, [&](ComputedDesign& d, const DesignResult& result) {
        appendLoadRows(d.load, d.designCase, result, loads, solver);
    });
    // Every load current has its row, whatever the design reached.
    while (design.load.size() < loads.size()) design.load.push_back(LoadRow{.current = loads[design.load.size()]});
    return design;
}

ComputedDesign computeStreamedDesignCase(const DesignCase& designCase, const std::vector<Single>& loads,
                                         CutoffSolver& solver) {
    StreamedLoad streamed{.currents = loads, .solver = solver};
    ComputedDesign design = computeDesign(designCase, solver, [&](ComputedDesign& d, const DesignResult& result) {
        visitLoadRows(d.designCase, result, loads, solver, [&](const LoadRow&) { ++streamed.computedRows; });
    });
    design.streamedLoad = streamed;
    return design;
}

std::size_t loadRowCount(const ComputedDesign& design) {
    return design.streamedLoad ? design.streamedLoad->currents.size() : design.load.size();
}

void forEachLoadRow(const ComputedDesign& design, const std::function<void(const LoadRow&)>& visit) {
    if (!design.streamedLoad) {
        for (const LoadRow& row : design.load) visit(row);
        return;
    }
    const StreamedLoad& streamed = *design.streamedLoad;
    const std::span<const Single> currents = streamed.currents;
    std::size_t index = 0;
    if (const DesignResult* result = design.result(); result != nullptr && streamed.computedRows > 0) {
        // Each row starts as the first computation's did, with no fault flag up: what the
        // exports and the writer did in between is no fault of the rows.
        resetArithmeticFaults();
        try {
            visitLoadRows(design.designCase, *result, currents.first(streamed.computedRows), streamed.solver.get(),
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
