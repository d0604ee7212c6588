#include "design/transformer.hpp"

namespace rectifier {

namespace {

// The secondary's ampere-turns as the current of one winding of U2, ampere RMS.
Extended reflectedSecondaryCurrent(const DesignInput& input, const DesignResult& result) {
    const Single i2 = result.windingCurrent;
    switch (input.kind) {
        case RectifierKind::HalfWave:
            return squareRoot((Extended{i2} * i2) - (Extended{input.loadCurrent} * input.loadCurrent));
        case RectifierKind::FullWaveCenterTap: return squareRoot(2) * i2;
        case RectifierKind::Dual: return 2 * Extended{i2};
        case RectifierKind::Bridge:
        case RectifierKind::Doubler: break;
    }
    return i2;
}

}  // namespace

Single noLoadVoltageOf(Single ratedVoltage, Single percent, RegulationBase base) {
    const Extended fraction = Extended{percent} / 100;
    if (base == RegulationBase::FullLoad) return checkedSingle(Extended{ratedVoltage} * (1 + fraction));
    return checkedSingle(Extended{ratedVoltage} / (1 - fraction));
}

Single fullLoadVoltageOf(Single noLoadVoltage, Single percent) {
    return checkedSingle(Extended{noLoadVoltage} / (1 + Extended{percent} / 100));
}

Single windingHalvesOf(RectifierKind kind) {
    return kind == RectifierKind::FullWaveCenterTap || kind == RectifierKind::Dual ? 2 : 1;
}

Single ratedCurrentOf(Single ratedPower, Single ratedVoltage, Single halves) {
    return checkedSingle(Extended{ratedPower} / (Extended{ratedVoltage} * halves));
}

Single windingResistanceOf(const CatalogueWinding& winding) {
    return checkedSingle((Extended{winding.noLoadVoltage} - winding.ratedVoltage) / winding.ratedCurrent);
}

RatedLoadFigures ratedLoadFiguresOf(const DesignResult& result) {
    RatedLoadFigures figures;
    figures.windingVoltageAtRatedLoad =
        checkedSingle(Extended{result.windingVoltage} - (Extended{result.windingCurrent} * result.windingResistance));
    figures.regulation = checkedSingle(
        ((Extended{result.windingVoltage} - figures.windingVoltageAtRatedLoad) / figures.windingVoltageAtRatedLoad) *
        100);
    return figures;
}

bool deliversDesign(const CatalogueWinding& winding, const DesignResult& result) {
    return winding.noLoadVoltage >= result.windingVoltage && winding.ratedCurrent >= result.windingCurrent;
}

MainsSide mainsSideOf(Single mainsVoltage, const DesignInput& input, const DesignResult& result) {
    MainsSide side;
    side.turnsRatio = checkedSingle(Extended{mainsVoltage} / result.windingVoltage);
    const Extended secondary = reflectedSecondaryCurrent(input, result);
    side.primaryCurrent = checkedSingle((secondary * result.windingVoltage) / mainsVoltage);
    side.primaryPower = checkedSingle(Extended{mainsVoltage} * side.primaryCurrent);
    return side;
}

}  // namespace rectifier
