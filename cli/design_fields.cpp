#include "cli/design_fields.hpp"

#include "cli/names.hpp"

namespace rectifier::cli {

namespace {

template <typename Record>
FieldValue valueOf(const std::optional<Record>& record, Single Record::*field) {
    if (!record) return {};
    return (*record).*field;
}

}  // namespace

std::array<FieldValue, designKeys.size()> designValues(const ComputedDesign& design) {
    const DesignCase& c = design.designCase;
    const std::optional<ChargePath> path =
        design.figures ? std::optional{design.figures->chargePath} : std::nullopt;
    const std::optional<CutoffSolution> cutoff = design.figures ? design.figures->cutoff : std::nullopt;
    const std::optional<DesignResult> result = design.figures ? design.figures->result : std::nullopt;
    const std::optional<PartRatings>& ratings = design.ratings;
    return {circuitName(c.circuit), coreName(c.core), c.voltage, c.current, c.ripple,
            c.constants.supplyFrequency, c.constants.diodeDrop, c.constants.fluxDensity,
            valueOf(path, &ChargePath::windingResistance), valueOf(path, &ChargePath::diodeResistance),
            valueOf(path, &ChargePath::totalResistance), valueOf(path, &ChargePath::paramA),
            valueOf(cutoff, &CutoffSolution::radians), valueOf(cutoff, &CutoffSolution::degrees),
            valueOf(result, &DesignResult::windingVoltage), valueOf(result, &DesignResult::windingCurrent),
            valueOf(result, &DesignResult::diodePeakCurrent), valueOf(result, &DesignResult::diodeRmsCurrent),
            valueOf(result, &DesignResult::diodeAverageCurrent),
            valueOf(result, &DesignResult::filterCapacitance), valueOf(ratings, &PartRatings::noLoadVoltage),
            valueOf(ratings, &PartRatings::diodeReverseVoltage), valueOf(ratings, &PartRatings::secondaryPower)};
}

std::array<FieldValue, loadKeys.size()> loadValues(const LoadRow& row) {
    const FieldValue angle = row.point ? FieldValue{row.point->cutoffAngle} : FieldValue{};
    const FieldValue voltage = row.shownVoltage ? FieldValue{*row.shownVoltage} : FieldValue{};
    return {row.current, angle, voltage};
}

FieldValue errorValue(const ComputedDesign& design) {
    if (design.error.empty()) return {};
    // The view points into design.error, so the field must be used before the design is changed or
    // destroyed.
    return std::string_view(design.error);
}

}  // namespace rectifier::cli
