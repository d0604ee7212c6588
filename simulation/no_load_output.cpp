#include "simulation/no_load_output.hpp"

#include <cmath>
#include <numbers>

#include "simulation/bench_models.hpp"

namespace rectifier {

double noLoadOutputEstimate(const SimulationCase& design, double mainsFactor) {
    const DesignResult& r = design.result;
    // The nominal run's netlist has resolved this model already.
    const DiodeModel model = benchModelsOf(design).diode;
    const RectifierKind kind = design.input.kind;
    const double diodes = kind == RectifierKind::Bridge ? 2 : 1;
    const double pulses =
        kind == RectifierKind::FullWaveCenterTap || kind == RectifierKind::Bridge || kind == RectifierKind::Dual ? 2
                                                                                                                 : 1;
    const double omega = 2 * std::numbers::pi * design.constants.supplyFrequency;
    const double crest = std::sqrt(2.0) * r.windingVoltage * mainsFactor;
    const double slope = diodes * model.emissionCoefficient * thermalVoltage;
    const double pulseWidth = std::sqrt(2 * std::numbers::pi * slope / crest) / omega;
    const double resistance = diodes * model.seriesResistance + r.windingResistance;
    const double capacitors = kind == RectifierKind::Doubler ? 2 : 1;
    double output = capacitors * crest;
    for (int pass = 0; pass < 3; ++pass) {
        const double bleed = noLoadFraction * design.input.loadCurrent * output / design.input.outputVoltage;
        const double peakCurrent = bleed / design.constants.supplyFrequency / pulses / pulseWidth;
        output =
            capacitors * (crest - slope * std::log(peakCurrent / model.saturationCurrent) - resistance * peakCurrent);
    }
    return output;
}

}  // namespace rectifier
