#include "engine/design_fields.hpp"

#include "engine/input_names.hpp"
#include "design/load_point.hpp"

namespace rectifier::engine {

namespace {

FieldValue valueOf(std::optional<Single> figure) {
    if (!figure) return {};
    return *figure;
}

template <typename Record>
FieldValue valueOf(const Record* record, Single Record::*field) {
    return valueOf(figureOf(record, field));
}

}  // namespace

std::array<FieldValue, designKeys.size()> designValues(const ComputedDesign& design) {
    const DesignCase& c = design.designCase;
    const ChargePath* path = design.chargePath();
    const CutoffSolution* cutoff = design.cutoff();
    const DesignResult* result = design.result();
    const PartRatings* ratings = design.partRatings();
    return {circuitName(c.circuit), namesOf(c.core).cyrillic, c.voltage, c.current, c.ripple,
            c.constants.supplyFrequency, c.constants.diodeDrop, c.constants.fluxDensity,
            c.constants.mainsTolerance, valueOf(path, &ChargePath::windingResistance),
            valueOf(path, &ChargePath::diodeResistance), valueOf(path, &ChargePath::totalResistance),
            valueOf(path, &ChargePath::paramA), valueOf(cutoff, &CutoffSolution::radians),
            valueOf(cutoff, &CutoffSolution::degrees), valueOf(result, &DesignResult::windingVoltage),
            valueOf(result, &DesignResult::windingCurrent), valueOf(result, &DesignResult::diodePeakCurrent),
            valueOf(result, &DesignResult::diodeRmsCurrent), valueOf(result, &DesignResult::diodeAverageCurrent),
            valueOf(result, &DesignResult::filterCapacitance), valueOf(ratings, &PartRatings::noLoadVoltage),
            valueOf(ratings, &PartRatings::diodeReverseVoltage), valueOf(ratings, &PartRatings::secondaryPower),
            valueOf(ratings, &PartRatings::capacitorCount), valueOf(ratings, &PartRatings::capacitorVoltage),
            valueOf(ratings, &PartRatings::capacitorRippleCurrent),
            valueOf(ratings, &PartRatings::ripplePeakToPeak), valueOf(ratings, &PartRatings::surgeCurrent),
            ratings ? valueOf(ratings->lowLineVoltage) : FieldValue{},
            valueOf(ratings, &PartRatings::highLineNoLoadVoltage),
            valueOf(ratings, &PartRatings::highLineDiodeReverseVoltage)};
}

std::array<FieldValue, loadKeys.size()> loadValues(const LoadRow& row) {
    const LoadPoint* point = row.point ? &*row.point : nullptr;
    return {row.current, valueOf(point, &LoadPoint::cutoffAngle), valueOf(row.shownVoltage)};
}

std::array<FieldValue, simulationKeys.size()> simulationValues(const ComputedDesign& design) {
    if (!design.simulated) return {};
    const DesignSimulation& simulation = *design.simulated;
    const SimulatedFigures& s = simulation.figures;
    std::array<FieldValue, simulationKeys.size()> values;
    const std::array<double, simulationKeys.size()> figures = {
        s.outputVoltage, s.ripplePeakToPeak, s.diodePeakCurrent, s.diodeAverageCurrent, s.diodeRmsCurrent,
        s.windingCurrent, s.capacitorRippleCurrent, simulation.surgeCurrent, simulation.lowLineVoltage,
        simulation.highLineNoLoadVoltage};
    for (std::size_t k = 0; k < figures.size(); ++k) values[k] = static_cast<Single>(figures[k]);
    return values;
}

std::optional<Single> refinedNoLoadVoltage(const ComputedDesign& design) {
    if (!design.simulated || !design.simulated->refinement || design.result() == nullptr) return std::nullopt;
    DesignResult refined = *design.result();
    refined.windingVoltage = design.simulated->refinement->windingVoltage;
    try {
        return peakVoltageOf(design.designCase.coefficients, refined);
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

std::array<FieldValue, refinementKeys.size()> refinementValues(const ComputedDesign& design) {
    if (!design.simulated || !design.simulated->refinement) return {};
    const Refinement& r = *design.simulated->refinement;
    const SimulatedFigures& s = r.figures;
    return {r.windingVoltage, r.filterCapacitance, valueOf(refinedNoLoadVoltage(design)),
            static_cast<Single>(s.outputVoltage), static_cast<Single>(s.ripplePeakToPeak),
            static_cast<Single>(s.diodePeakCurrent), static_cast<Single>(s.diodeRmsCurrent),
            static_cast<Single>(s.windingCurrent), static_cast<Single>(s.capacitorRippleCurrent)};
}

FieldValue errorValue(const ComputedDesign& design) {
    if (design.error.empty()) return {};
    return std::string_view(design.error);
}

}  // namespace rectifier::engine
