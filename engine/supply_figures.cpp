#include "engine/supply_figures.hpp"

namespace rectifier::engine {

namespace {

// 2 · Kp · U, volt.
Single peakToPeak(Single rippleFraction, Single voltage) {
    return checkedSingle((2 * Extended{rippleFraction}) * voltage);
}

// The rails of the ± supply: the designed (heavier) one as the design says, the other
// as `lighter` (the check of the same winding and capacitor at its current) where the
// loads differ.
RailFigures railFiguresOf(Single positiveCurrent, const std::optional<LighterRail>& lighter, const DesignInput& input) {
    const Single designed = peakToPeak(input.rippleFraction, input.outputVoltage);
    RailFigures rails{.positiveVoltage = input.outputVoltage,
                      .positiveRipple = designed,
                      .negativeVoltage = input.outputVoltage,
                      .negativeRipple = designed};
    if (!lighter) return rails;
    const Single lighterRipple = peakToPeak(lighter->rippleFraction, lighter->voltage);
    if (positiveCurrent == input.loadCurrent) {
        rails.negativeVoltage = lighter->voltage;
        rails.negativeRipple = lighterRipple;
    } else {
        rails.positiveVoltage = lighter->voltage;
        rails.positiveRipple = lighterRipple;
    }
    return rails;
}

}  // namespace

std::string_view resistanceSourceName(ResistanceSource source) {
    switch (source) {
        case ResistanceSource::CoreEstimate: return "core estimate";
        case ResistanceSource::Given: return "given";
        case ResistanceSource::Catalogue: return "catalogue data";
    }
    return {};
}

void resolveTransformer(TransformerData& transformer, RectifierKind kind) {
    if (transformer.source != ResistanceSource::Catalogue) return;
    CatalogueWinding& catalogue = transformer.catalogue;
    if (transformer.ratedPower)
        catalogue.ratedCurrent = ratedCurrentOf(*transformer.ratedPower, catalogue.ratedVoltage, windingHalvesOf(kind));
    if (transformer.regulation) {
        catalogue.noLoadVoltage =
            noLoadVoltageOf(catalogue.ratedVoltage, *transformer.regulation, transformer.regulationBase);
    }
    transformer.resistance = windingResistanceOf(catalogue);
}

Single designedRailCurrent(Single current, Single negativeCurrent) {
    return negativeCurrent > current ? negativeCurrent : current;
}

std::optional<LighterRail> lighterRailFor(const SupplyInputs& inputs, Single positiveCurrent, const DesignInput& input,
                                          const CircuitCoefficients& coefficients, const DesignConstants& constants,
                                          const DesignResult& result) {
    if (input.kind != RectifierKind::Dual || inputs.negativeCurrent <= 0 || inputs.negativeCurrent == positiveCurrent) {
        return std::nullopt;
    }
    const Single lighter = inputs.negativeCurrent < positiveCurrent ? inputs.negativeCurrent : positiveCurrent;
    return lighterRailOf(input, result, lighter, coefficients, constants);
}

SupplyFigures computeSupplyFigures(const SupplyInputs& inputs, Single positiveCurrent,
                                   const std::optional<LighterRail>& lighter, const DesignInput& input,
                                   const CircuitCoefficients& coefficients, const DesignConstants& constants,
                                   const DesignResult& result, CutoffSolver& solver) {
    SupplyFigures figures;
    figures.source = inputs.transformer.source;
    figures.ratedLoad = ratedLoadFiguresOf(result);
    if (inputs.transformer.source == ResistanceSource::Catalogue) {
        figures.delivers = deliversDesign(inputs.transformer.catalogue, result);
    }
    figures.trough = computeTroughFigures(input, coefficients, result, constants, inputs.capacitorTolerance, solver);
    if (inputs.regulator && figures.trough.lowLineTroughVoltage) {
        const std::optional<Single> highLine =
            highLineVoltageOf(input, coefficients, result, constants.mainsTolerance, solver);
        figures.regulator = regulatorFiguresOf(*inputs.regulator, *figures.trough.lowLineTroughVoltage,
                                               highLine.value_or(0), input.loadCurrent);
        if (!highLine) figures.regulator->dissipation.reset();
    }
    if (inputs.mainsVoltage) figures.mains = mainsSideOf(*inputs.mainsVoltage, input, result);
    if (input.kind == RectifierKind::Dual) figures.rails = railFiguresOf(positiveCurrent, lighter, input);
    return figures;
}

}  // namespace rectifier::engine
