#include "engine/as_built.hpp"

#include "engine/parts_record.hpp"
#include "engine/rounded_number.hpp"
#include "parts/capacitor_rules.hpp"
#include "simulation/bench_models.hpp"

namespace rectifier::engine {

const CatalogueDiode& benchDiodeFor(Single current, Single diodesPerPart) {
    const double perDiode = diodesPerPart > 1 ? double(current) / 2 : double(current);
    return defaultDiodeFor(perDiode);
}

BenchParts asBuiltBench(const BenchParts& given, const parts::PartsList& list) {
    BenchParts bench = given;
    if (list.rectifier && given.diode.kind == DiodeChoice::Kind::Default) {
        const CatalogueDiode& diode = benchDiodeFor(list.rectifier->current.value, list.rectifier->diodesPerPart);
        bench.diode = {.kind = DiodeChoice::Kind::Catalogue, .name = std::string(diode.name), .model = diode.model};
    }
    if (list.capacitor) {
        const parts::CapacitorPart& capacitor = *list.capacitor;
        if (capacitor.esr) {
            bench.equivalentSeriesResistance = static_cast<double>(*capacitor.esr);
        } else if (!given.equivalentSeriesResistance) {
            bench.equivalentSeriesResistance = estimatedEsr(capacitor.capacitance.value, capacitor.voltage.value);
        }
    }
    bench.capacitorTolerance = 0;
    if (list.transformer && list.transformer->source.line != 0) {
        bench.transformerSource = parts::catalogueLineOf(list.transformer->source);
    }
    return bench;
}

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
    built.bench = asBuiltBench(design.designCase.bench, *design.parts);
    built.supply.transformer = TransformerData{.source = ResistanceSource::Catalogue,
                                               .catalogue = {.ratedVoltage = transformer.voltage.value,
                                                             .ratedCurrent = transformer.current.value,
                                                             .noLoadVoltage = transformer.noLoadVoltage}};
    return std::make_shared<const ComputedDesign>(computeDesignCase(built, {}, solver));
}

namespace {

std::string shown(Single value, std::string_view unit) { return roundedText(value, 4) + " " + std::string(unit); }

void exceeds(std::vector<std::string>& warnings, std::string_view part, std::string_view rating, Single asBuilt,
             Single rated, std::string_view unit, std::string_view where = "as built") {
    if (asBuilt <= rated) return;
    warnings.push_back(std::string(part) + ": its " + std::string(rating) + " of " + shown(rated, unit) +
                       " is exceeded " + std::string(where) + ", " + shown(asBuilt, unit));
}

// What a standard or catalogue capacitor carries at its ripple frequency and the ambient.
Single carriedRippleCurrent(const parts::CapacitorPart& c) {
    return checkedSingle((Extended{c.rippleCurrent.value} * c.frequencyMultiplier) * c.temperatureMultiplier);
}

// The bench's figures of the supply as built held to the parts' ratings and the
// permitted ripple.
void appendBenchWarnings(std::vector<std::string>& warnings, const ComputedDesign& design) {
    const DesignSimulation& bench = *design.asBuilt->simulated;
    const parts::PartsList& list = *design.parts;
    constexpr std::string_view onBench = "on the bench";
    const auto single = [](double value) { return static_cast<Single>(value); };
    if (const PartRatings* ratings = design.partRatings()) {
        exceeds(warnings, "capacitor", "permitted ripple", single(bench.figures.ripplePeakToPeak),
                ratings->ripplePeakToPeak, "V", onBench);
    }
    const PartRatings* built = design.asBuilt->partRatings();
    if (list.capacitor && built != nullptr && built->highLineNoLoadVoltage > 0) {
        // Each capacitor stands its share of the output without load (half for the doubler's).
        const double share = double(built->capacitorVoltage) / double(built->highLineNoLoadVoltage);
        exceeds(warnings, "capacitor", "voltage", single(share * bench.highLineNoLoadVoltage),
                list.capacitor->voltage.value, "V", onBench);
        exceeds(warnings, "capacitor", "ripple current", single(bench.figures.capacitorRippleCurrent),
                carriedRippleCurrent(*list.capacitor), "A", onBench);
    }
    if (list.rectifier) {
        const parts::RectifierPart& r = *list.rectifier;
        // A bridge's rating is its output current, twice a diode's average.
        const double current = (r.diodesPerPart > 1 ? 2 : 1) * bench.figures.diodeAverageCurrent;
        exceeds(warnings, "rectifier", "current", single(current), r.current.value, "A", onBench);
        exceeds(warnings, "rectifier", "surge current", single(bench.surgeCurrent), r.surgeCurrent.value, "A", onBench);
    }
    if (list.transformer) {
        exceeds(warnings, "transformer", "current", single(bench.figures.windingCurrent),
                list.transformer->current.value, "A", onBench);
    }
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
        exceeds(warnings, "capacitor", "ripple current", ratings.capacitorRippleCurrent, carriedRippleCurrent(c), "A");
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
    if (built.simulated) appendBenchWarnings(warnings, design);
    return warnings;
}

std::vector<std::string> partsAndAsBuiltWarnings(const ComputedDesign& design) {
    std::vector<std::string> warnings = partsWarnings(*design.parts);
    for (std::string& warning : asBuiltWarnings(design)) warnings.push_back(std::move(warning));
    return warnings;
}

}  // namespace rectifier::engine
