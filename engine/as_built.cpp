#include "engine/as_built.hpp"

#include "engine/rounded_number.hpp"
#include "parts/capacitor_rules.hpp"

namespace rectifier::engine {

std::shared_ptr<const ComputedDesign> asBuiltOf(const ComputedDesign& design, CutoffSolver& solver) {
    if (!design.parts || !design.parts->capacitor || !design.parts->transformer) return nullptr;
    const parts::CapacitorPart& capacitor = *design.parts->capacitor;
    const parts::TransformerPart& transformer = *design.parts->transformer;
    DesignCase built = design.designCase;
    built.partsRequest.reset();
    const Single tolerance = design.designCase.supply.capacitorTolerance;
    built.checked =
        CheckedParts{.windingVoltage = transformer.noLoadVoltage,
                     .capacitance = parts::capacitanceAtLowTolerance(capacitor.capacitance.value, tolerance)};
    // The check's capacitor is already at its low tolerance.
    built.supply.capacitorTolerance = 0;
    built.supply.transformer = TransformerData{.source = ResistanceSource::Catalogue,
                                               .catalogue = {.ratedVoltage = transformer.voltage.value,
                                                             .ratedCurrent = transformer.current.value,
                                                             .noLoadVoltage = transformer.noLoadVoltage}};
    return std::make_shared<const ComputedDesign>(computeDesignCase(built, {}, solver));
}

namespace {

std::string shown(Single value, std::string_view unit) { return roundedText(value, 4) + " " + std::string(unit); }

void exceeds(std::vector<std::string>& warnings, std::string_view part, std::string_view rating, Single asBuilt,
             Single rated, std::string_view unit) {
    if (asBuilt <= rated) return;
    warnings.push_back(std::string(part) + ": its " + std::string(rating) + " of " + shown(rated, unit) +
                       " is exceeded as built, " + shown(asBuilt, unit));
}

}  // namespace

std::vector<std::string> asBuiltWarnings(const ComputedDesign& design) {
    std::vector<std::string> warnings;
    if (!design.asBuilt) return warnings;
    const ComputedDesign& built = *design.asBuilt;
    if (!built.error.empty() || !built.ratings) {
        warnings.push_back("as built: " + (built.error.empty() ? std::string("not computed") : built.error));
        return warnings;
    }
    const parts::PartsList& list = *design.parts;
    const PartRatings& ratings = *built.ratings;
    if (built.designCase.ripple > design.designCase.ripple) {
        warnings.push_back("capacitor: the ripple as built at its low tolerance, " +
                           shown(built.designCase.ripple, "%") + ", is above the permitted " +
                           shown(design.designCase.ripple, "%"));
    }
    if (list.capacitor) {
        const parts::CapacitorPart& c = *list.capacitor;
        exceeds(warnings, "capacitor", "voltage", ratings.capacitorVoltage, c.voltage.value, "V");
        const Single carried =
            checkedSingle((Extended{c.rippleCurrent.value} * c.frequencyMultiplier) * c.temperatureMultiplier);
        exceeds(warnings, "capacitor", "ripple current", ratings.capacitorRippleCurrent, carried, "A");
    }
    if (list.rectifier) {
        const parts::RectifierPart& r = *list.rectifier;
        const DesignResult& result = *built.result();
        const Single current = r.diodesPerPart > 1 ? built.designCase.input.loadCurrent : result.diodeAverageCurrent;
        exceeds(warnings, "rectifier", "current", current, r.current.value, "A");
        exceeds(warnings, "rectifier", "voltage", ratings.highLineDiodeReverseVoltage, r.voltage.value, "V");
        exceeds(warnings, "rectifier", "surge current", ratings.surgeCurrent, r.surgeCurrent.value, "A");
    }
    if (list.transformer) {
        exceeds(warnings, "transformer", "current", built.result()->windingCurrent, list.transformer->current.value,
                "A");
    }
    return warnings;
}

}  // namespace rectifier::engine
