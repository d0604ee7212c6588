#include "parts/parts_list.hpp"

#include <span>
#include <string>

#include "parts/capacitor_rules.hpp"
#include "parts/catalogue_choice.hpp"
#include "parts/fuse_rules.hpp"
#include "parts/rectifier_rules.hpp"
#include "parts/transformer_rules.hpp"

namespace rectifier::parts {

namespace {

Rating ratingOf(Single value, Single figure) { return {value, figure, marginPercent(value, figure)}; }

// A part as chosen, before its margins are worked out.
struct ChosenCapacitor {
    Single capacitance = 0;
    Single voltage = 0;
    Single rippleCurrent = 0;  // at 120 Hz and 85 °C
    Single ratedLife = assumedRatedLife;
    PartSource source{};
    std::optional<Single> esr{};
};

struct ChosenRectifier {
    Single current = 0;
    Single voltage = 0;
    Single surgeCurrent = 0;
    std::optional<Single> drop{};
    PartSource source{};
};

// The catalogue's rows of one kind, or none where it lists none of them.
template <typename Row>
std::span<const Row> rowsOf(const PartsRequest& request, std::vector<Row> Catalogue::*kind) {
    if (!request.catalogue) return {};
    return *request.catalogue.*kind;
}

template <typename Row>
PartSource sourceOf(const Row& row) {
    return {row.name.empty() ? "line " + std::to_string(row.line) : row.name, row.line};
}

// From the catalogue where it lists the kind, else the standard value of each rating.
std::optional<ChosenCapacitor> chosenCapacitor(const CapacitorNeeds& needs, Single workingVoltage,
                                               const PartsRequest& request, std::vector<Shortfall>& shortfalls) {
    if (const auto rows = rowsOf(request, &Catalogue::capacitors); !rows.empty()) {
        const auto chosen = smallestCapacitor(rows, needs);
        if (const auto* unmet = std::get_if<Unmet>(&chosen)) {
            shortfalls.push_back({PartKind::Capacitor, unmet->rating, unmet->figure, true});
            return std::nullopt;
        }
        const CatalogueCapacitor& row = *std::get<const CatalogueCapacitor*>(chosen);
        return ChosenCapacitor{row.capacitance, row.voltage, row.rippleCurrent, row.life.value_or(assumedRatedLife),
                               sourceOf(row),   row.esr};
    }
    const auto capacitance = smallestSeriesValue(request.capacitorSeries, needs.capacitance);
    if (!capacitance) shortfalls.push_back({PartKind::Capacitor, "capacitance", needs.capacitance});
    const auto voltage = capacitorVoltageClassFor(workingVoltage);
    if (!voltage) shortfalls.push_back({PartKind::Capacitor, "voltage", workingVoltage});
    if (!capacitance || !voltage) return std::nullopt;
    return ChosenCapacitor{*capacitance, *voltage, needs.rippleCurrent};
}

// The capacitance, voltage and ripple rating, with their margins and the life.
std::optional<CapacitorPart> chooseCapacitor(const CircuitCoefficients& coefficients, const DesignConstants& constants,
                                             const DesignResult& result, const PartRatings& ratings,
                                             const PartsRequest& request, std::vector<Shortfall>& shortfalls) {
    CapacitorPart part;
    part.count = ratings.capacitorCount;
    part.rippleFrequency = checkedSingle(Extended{coefficients.pulseCount} * constants.supplyFrequency);
    part.frequencyMultiplier = frequencyMultiplier(part.rippleFrequency);
    part.temperatureMultiplier = temperatureMultiplier(request.ambient);
    const CapacitorNeeds needs{lowToleranceCapacitance(result.filterCapacitance, request.capacitorTolerance),
                               capacitorVoltageWanted(ratings.capacitorVoltage),
                               rippleRatingFor(ratings.capacitorRippleCurrent, part.rippleFrequency, request.ambient)};
    const auto chosen = chosenCapacitor(needs, ratings.capacitorVoltage, request, shortfalls);
    if (!chosen) return std::nullopt;
    const Single atLowTolerance = capacitanceAtLowTolerance(chosen->capacitance, request.capacitorTolerance);
    part.source = chosen->source;
    part.capacitance = {chosen->capacitance, result.filterCapacitance,
                        marginPercent(atLowTolerance, result.filterCapacitance)};
    part.voltage = ratingOf(chosen->voltage, ratings.capacitorVoltage);
    // The rating over the one needed is the current it may carry over the one it does.
    part.rippleCurrent = {chosen->rippleCurrent, ratings.capacitorRippleCurrent,
                          marginPercent(chosen->rippleCurrent, needs.rippleCurrent)};
    part.ratedLife = chosen->ratedLife;
    part.esr = chosen->esr;
    part.coreTemperature =
        coreTemperatureOf(request.ambient, ratings.capacitorRippleCurrent, part.rippleFrequency, chosen->rippleCurrent);
    part.life = lifeEstimate(part.ratedLife, part.coreTemperature);
    return part;
}

// The smallest class that stands the current, the surge and its I²t, and the voltage
// class; or the catalogue's smallest sufficient part.
std::optional<ChosenRectifier> chosenRectifier(const RectifierNeeds& needs, const PartRatings& ratings, Single current,
                                               const PartsRequest& request, std::vector<Shortfall>& shortfalls) {
    if (const auto rows = rowsOf(request, &Catalogue::rectifiers); !rows.empty()) {
        const auto chosen = smallestRectifier(rows, needs);
        if (const auto* unmet = std::get_if<Unmet>(&chosen)) {
            shortfalls.push_back({PartKind::Rectifier, unmet->rating, unmet->figure, true});
            return std::nullopt;
        }
        const CatalogueRectifier& row = *std::get<const CatalogueRectifier*>(chosen);
        return ChosenRectifier{row.current, row.voltage, row.surgeCurrent, row.drop, sourceOf(row)};
    }
    const RectifierClass* chosen = nullptr;
    bool currentMet = false;
    for (const RectifierClass& candidate : rectifierClasses()) {
        if (candidate.current < needs.current) continue;
        currentMet = true;
        if (candidate.surge < needs.surgeCurrent || ratedI2t(candidate.surge) < needs.i2t) continue;
        chosen = &candidate;
        break;
    }
    if (!currentMet) shortfalls.push_back({PartKind::Rectifier, "current", current});
    if (currentMet && chosen == nullptr)
        shortfalls.push_back({PartKind::Rectifier, "surge current", needs.surgeCurrent});
    const auto voltage = rectifierVoltageClassFor(ratings.highLineDiodeReverseVoltage);
    if (!voltage) shortfalls.push_back({PartKind::Rectifier, "voltage", ratings.highLineDiodeReverseVoltage});
    if (chosen == nullptr || !voltage) return std::nullopt;
    return ChosenRectifier{chosen->current, *voltage, chosen->surge};
}

// The bridge is one part rated for the output current; the other circuits' diodes are
// parts of their own, each rated for its average current.
std::optional<RectifierPart> chooseRectifier(const DesignInput& input, const DesignConstants& constants,
                                             const DesignResult& result, const PartRatings& ratings, Single capacitance,
                                             const PartsRequest& request, std::vector<Shortfall>& shortfalls) {
    RectifierPart part;
    const bool bridge = input.kind == RectifierKind::Bridge;
    part.diodesPerPart = bridge ? 4 : 1;
    part.count = bridge || input.kind == RectifierKind::HalfWave ? 1 : 2;
    const Single current = bridge ? input.loadCurrent : result.diodeAverageCurrent;
    const Single i2t =
        switchOnI2t(ratings.surgeCurrent, result.totalResistance, capacitance, constants.supplyFrequency);
    const RectifierNeeds needs{checkedSingle(Extended{rectifierCurrentFactor} * current),
                               checkedSingle(Extended{rectifierVoltageFactor} * ratings.highLineDiodeReverseVoltage),
                               ratings.surgeCurrent, i2t};
    const auto chosen = chosenRectifier(needs, ratings, current, request, shortfalls);
    if (!chosen) return std::nullopt;
    part.source = chosen->source;
    part.current = ratingOf(chosen->current, current);
    part.voltage = ratingOf(chosen->voltage, ratings.highLineDiodeReverseVoltage);
    part.surgeCurrent = ratingOf(chosen->surgeCurrent, ratings.surgeCurrent);
    part.i2t = ratingOf(ratedI2t(chosen->surgeCurrent), i2t);
    part.drop = chosen->drop.value_or(constants.diodeDrop);
    part.diodeDissipation =
        diodeDissipation(part.drop, result.diodeAverageCurrent, result.diodeResistance, result.diodeRmsCurrent);
    part.partDissipation = checkedSingle(Extended{part.diodesPerPart} * part.diodeDissipation);
    part.heatsink = part.partDissipation > heatsinkAbove;
    return part;
}

// A transformer of catalogue data, its ratings beside the design's figures.
TransformerPart ratedTransformer(const CatalogueTransformer& row, const DesignResult& result,
                                 const PartRatings& ratings, TransformerPart part) {
    const TransformerRatings rated = ratingsOf(row, part.halves);
    part.power = ratingOf(rated.power, ratings.secondaryPower);
    part.voltage = ratingOf(row.voltage, fullLoadVoltageOf(result.windingVoltage, rated.regulation));
    part.current = ratingOf(rated.ratedCurrent, result.windingCurrent);
    part.regulation = rated.regulation;
    part.noLoadVoltage = rated.noLoadVoltage;
    return part;
}

std::optional<TransformerPart> catalogueTransformer(std::span<const CatalogueTransformer> rows,
                                                    const DesignResult& result, const PartRatings& ratings,
                                                    TransformerPart part, std::vector<Shortfall>& shortfalls) {
    const auto chosen = smallestTransformer(rows, {result.windingVoltage, result.windingCurrent, part.halves});
    if (const auto* unmet = std::get_if<Unmet>(&chosen)) {
        shortfalls.push_back({PartKind::Transformer, unmet->rating, unmet->figure, true});
        return std::nullopt;
    }
    const CatalogueTransformer& row = *std::get<const CatalogueTransformer*>(chosen);
    part.source = sourceOf(row);
    return ratedTransformer(row, result, ratings, part);
}

// The transformer of the data given, its ratings beside the design's figures: a margin
// below 0 is a rating it does not meet.
TransformerPart givenTransformer(const GivenTransformer& data, const DesignResult& result, const PartRatings& ratings,
                                 TransformerPart part) {
    const CatalogueWinding& given = data.winding;
    part.source = {.name = "given", .line = 0, .given = true};
    const CatalogueTransformer row{.name = part.source.name,
                                   .line = 0,
                                   .voltage = given.ratedVoltage,
                                   .current = given.ratedCurrent,
                                   .power = std::nullopt,
                                   .noLoadVoltage = given.noLoadVoltage,
                                   .regulation = data.regulation};
    return ratedTransformer(row, result, ratings, part);
}

std::optional<TransformerPart> chooseTransformer(const DesignInput& input, const DesignResult& result,
                                                 const PartRatings& ratings, const PartsRequest& request,
                                                 std::vector<Shortfall>& shortfalls) {
    TransformerPart part;
    part.halves = windingHalvesOf(input.kind);
    if (request.givenTransformer) return givenTransformer(*request.givenTransformer, result, ratings, part);
    if (const auto rows = rowsOf(request, &Catalogue::transformers); !rows.empty()) {
        return catalogueTransformer(rows, result, ratings, part, shortfalls);
    }
    const auto standard =
        standardTransformerFor(result.windingVoltage, result.windingCurrent, ratings.secondaryPower, part.halves);
    if (!standard) {
        // The secondary beyond the highest standard one even at the least regulation, or
        // else the power (or the current at the secondary) beyond the largest size.
        const Single leastFullLoad = fullLoadVoltageOf(result.windingVoltage, transformerSizes().back().regulation);
        if (standardSecondaries.back() < leastFullLoad) {
            shortfalls.push_back({PartKind::Transformer, "voltage", leastFullLoad});
        } else {
            shortfalls.push_back({PartKind::Transformer, "power", ratings.secondaryPower});
        }
        return std::nullopt;
    }
    part.power = ratingOf(standard->size.power, ratings.secondaryPower);
    part.voltage = ratingOf(standard->secondary, standard->fullLoadVoltage);
    part.current = ratingOf(standard->ratedCurrent, result.windingCurrent);
    part.regulation = standard->size.regulation;
    part.noLoadVoltage = noLoadVoltageOf(standard->secondary, part.regulation, RegulationBase::FullLoad);
    return part;
}

std::optional<FusePart> chooseFuse(PartKind kind, Single current, std::vector<Shortfall>& shortfalls) {
    const auto fuse = fuseFor(current);
    if (!fuse) {
        shortfalls.push_back({kind, "current", current});
        return std::nullopt;
    }
    return FusePart{ratingOf(*fuse, current)};
}

InrushPart inrushOf(const DesignResult& result, const PartRatings& ratings, const RectifierPart& rectifier,
                    const CapacitorPart& capacitor) {
    const InrushFigures figures =
        inrushFiguresOf(ratings.surgeCurrent, result.totalResistance, rectifier.surgeCurrent.value,
                        capacitor.capacitance.value, ratings.capacitorVoltage, capacitor.count);
    return {figures.peakVoltage,    rectifier.surgeCurrent.value, figures.loopResistance,
            result.totalResistance, figures.addedResistance,      figures.energy};
}

}  // namespace

std::string catalogueLineOf(const PartSource& source) {
    return source.name + ", catalogue line " + std::to_string(source.line);
}

void coverRippleCurrent(CapacitorPart& part, Single rippleCurrent, Single ambient) {
    if (part.source.line != 0) return;
    const Single rating = rippleRatingFor(rippleCurrent, part.rippleFrequency, ambient);
    if (rating <= part.rippleCurrent.value) return;
    const Single needed = rippleRatingFor(part.rippleCurrent.figure, part.rippleFrequency, ambient);
    part.rippleCurrent.value = rating;
    part.rippleCurrent.margin = marginPercent(rating, needed);
    part.coreTemperature = coreTemperatureOf(ambient, part.rippleCurrent.figure, part.rippleFrequency, rating);
    part.life = lifeEstimate(part.ratedLife, part.coreTemperature);
}

void coverFuseCurrent(FusePart& fuse, Single current) {
    const auto rating = fuseFor(current);
    if (!rating || *rating <= fuse.current.value) return;
    fuse.current.value = *rating;
    fuse.current.margin = marginPercent(*rating, fuse.current.figure);
}

PartsList choosePartsList(const DesignInput& input, const CircuitCoefficients& coefficients,
                          const DesignConstants& constants, const DesignResult& result, const PartRatings& ratings,
                          const PartsRequest& request) {
    PartsList list;
    list.capacitor = chooseCapacitor(coefficients, constants, result, ratings, request, list.shortfalls);
    // The I²t of the switch-on grows with C: without a chosen capacitor, the least one
    // that would do.
    const Single capacitance = list.capacitor
                                   ? list.capacitor->capacitance.value
                                   : lowToleranceCapacitance(result.filterCapacitance, request.capacitorTolerance);
    list.rectifier = chooseRectifier(input, constants, result, ratings, capacitance, request, list.shortfalls);
    list.transformer = chooseTransformer(input, result, ratings, request, list.shortfalls);
    if (request.primaryCurrent) {
        list.primaryFuse = chooseFuse(PartKind::PrimaryFuse, *request.primaryCurrent, list.shortfalls);
    }
    if (request.secondaryFuse) {
        list.secondaryFuse = chooseFuse(PartKind::SecondaryFuse, result.windingCurrent, list.shortfalls);
    }
    if (list.rectifier && list.capacitor)
        list.inrushLimiter = inrushOf(result, ratings, *list.rectifier, *list.capacitor);
    return list;
}

}  // namespace rectifier::parts
