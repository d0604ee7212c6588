#include "parts/parts_list.hpp"

#include "parts/capacitor_rules.hpp"
#include "parts/fuse_rules.hpp"
#include "parts/rectifier_rules.hpp"
#include "parts/transformer_rules.hpp"

namespace rectifier::parts {

namespace {

Rating ratingOf(Single value, Single figure) { return {value, figure, marginPercent(value, figure)}; }

// The capacitance, voltage class and ripple rating; the life of a part rated just at
// the ripple it needs.
std::optional<CapacitorPart> chooseCapacitor(const CircuitCoefficients& coefficients, const DesignConstants& constants,
                                             const DesignResult& result, const PartRatings& ratings,
                                             const PartsRequest& request, std::vector<Shortfall>& shortfalls) {
    const Single wanted = lowToleranceCapacitance(result.filterCapacitance, request.capacitorTolerance);
    const auto capacitance = smallestSeriesValue(request.capacitorSeries, wanted);
    if (!capacitance) shortfalls.push_back({PartKind::Capacitor, "capacitance", wanted});
    const auto voltage = capacitorVoltageClassFor(ratings.capacitorVoltage);
    if (!voltage) shortfalls.push_back({PartKind::Capacitor, "voltage", ratings.capacitorVoltage});
    if (!capacitance || !voltage) return std::nullopt;
    CapacitorPart part;
    part.count = ratings.capacitorCount;
    const Single atLowTolerance = capacitanceAtLowTolerance(*capacitance, request.capacitorTolerance);
    part.capacitance = {*capacitance, result.filterCapacitance, marginPercent(atLowTolerance, result.filterCapacitance)};
    part.voltage = ratingOf(*voltage, ratings.capacitorVoltage);
    part.rippleFrequency = checkedSingle(Extended{coefficients.pulseCount} * constants.supplyFrequency);
    part.frequencyMultiplier = frequencyMultiplier(part.rippleFrequency);
    part.temperatureMultiplier = temperatureMultiplier(request.ambient);
    const Single rippleRating = rippleRatingFor(ratings.capacitorRippleCurrent, part.rippleFrequency, request.ambient);
    part.rippleCurrent = {rippleRating, ratings.capacitorRippleCurrent, 0};
    part.ratedLife = assumedRatedLife;
    part.coreTemperature =
        coreTemperatureOf(request.ambient, ratings.capacitorRippleCurrent, part.rippleFrequency, rippleRating);
    part.life = lifeEstimate(part.ratedLife, part.coreTemperature);
    return part;
}

// The bridge is one part rated for the output current; the other circuits' diodes are
// parts of their own, each rated for its average current.
std::optional<RectifierPart> chooseRectifier(const DesignInput& input, const DesignConstants& constants,
                                             const DesignResult& result, const PartRatings& ratings,
                                             std::optional<Single> capacitance, std::vector<Shortfall>& shortfalls) {
    RectifierPart part;
    const bool bridge = input.kind == RectifierKind::Bridge;
    part.diodesPerPart = bridge ? 4 : 1;
    part.count = bridge || input.kind == RectifierKind::HalfWave ? 1 : 2;
    const Single current = bridge ? input.loadCurrent : result.diodeAverageCurrent;
    const Single wantedCurrent = checkedSingle(Extended{rectifierCurrentFactor} * current);
    const Single i2t = capacitance ? switchOnI2t(ratings.surgeCurrent, result.totalResistance, *capacitance,
                                                 constants.supplyFrequency)
                                   : Single{0};
    const RectifierClass* chosen = nullptr;
    bool currentMet = false;
    for (const RectifierClass& candidate : rectifierClasses()) {
        if (candidate.current < wantedCurrent) continue;
        currentMet = true;
        if (candidate.surge < ratings.surgeCurrent || ratedI2t(candidate.surge) < i2t) continue;
        chosen = &candidate;
        break;
    }
    if (!currentMet) shortfalls.push_back({PartKind::Rectifier, "current", current});
    if (currentMet && chosen == nullptr) shortfalls.push_back({PartKind::Rectifier, "surge current", ratings.surgeCurrent});
    const auto voltage = rectifierVoltageClassFor(ratings.highLineDiodeReverseVoltage);
    if (!voltage) shortfalls.push_back({PartKind::Rectifier, "voltage", ratings.highLineDiodeReverseVoltage});
    if (chosen == nullptr || !voltage) return std::nullopt;
    part.current = ratingOf(chosen->current, current);
    part.voltage = ratingOf(*voltage, ratings.highLineDiodeReverseVoltage);
    part.surgeCurrent = ratingOf(chosen->surge, ratings.surgeCurrent);
    part.i2t = ratingOf(ratedI2t(chosen->surge), i2t);
    part.diodeDissipation = diodeDissipation(constants.diodeDrop, result.diodeAverageCurrent, result.diodeResistance,
                                             result.diodeRmsCurrent);
    part.partDissipation = checkedSingle(Extended{part.diodesPerPart} * part.diodeDissipation);
    part.heatsink = part.partDissipation > heatsinkAbove;
    return part;
}

std::optional<TransformerPart> chooseTransformer(const DesignInput& input, const DesignResult& result,
                                                 const PartRatings& ratings, std::vector<Shortfall>& shortfalls) {
    TransformerPart part;
    part.halves = input.kind == RectifierKind::FullWaveCenterTap ? 2 : 1;
    const auto standard =
        standardTransformerFor(result.windingVoltage, result.windingCurrent, ratings.secondaryPower, part.halves);
    if (!standard) {
        shortfalls.push_back({PartKind::Transformer, "power", ratings.secondaryPower});
        return std::nullopt;
    }
    part.power = ratingOf(standard->size.power, ratings.secondaryPower);
    part.voltage = ratingOf(standard->secondary, standard->fullLoadVoltage);
    part.current = ratingOf(standard->ratedCurrent, result.windingCurrent);
    part.regulation = standard->size.regulation;
    part.noLoadVoltage = checkedSingle(Extended{standard->secondary} * (1 + Extended{part.regulation} / 100));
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

PartsList choosePartsList(const DesignInput& input, const CircuitCoefficients& coefficients,
                          const DesignConstants& constants, const DesignResult& result, const PartRatings& ratings,
                          const PartsRequest& request) {
    PartsList list;
    list.capacitor = chooseCapacitor(coefficients, constants, result, ratings, request, list.shortfalls);
    const std::optional<Single> capacitance =
        list.capacitor ? std::optional<Single>{list.capacitor->capacitance.value} : std::nullopt;
    list.rectifier = chooseRectifier(input, constants, result, ratings, capacitance, list.shortfalls);
    list.transformer = chooseTransformer(input, result, ratings, list.shortfalls);
    if (request.primaryCurrent) {
        list.primaryFuse = chooseFuse(PartKind::PrimaryFuse, *request.primaryCurrent, list.shortfalls);
    }
    if (request.secondaryFuse) {
        list.secondaryFuse = chooseFuse(PartKind::SecondaryFuse, result.windingCurrent, list.shortfalls);
    }
    if (list.rectifier && list.capacitor) list.inrushLimiter = inrushOf(result, ratings, *list.rectifier, *list.capacitor);
    return list;
}

}  // namespace rectifier::parts
