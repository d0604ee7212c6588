#include "simulation/diode_model.hpp"

#include <algorithm>
#include <cmath>

namespace rectifier {

DiodeModel fitDiodeModel(double drop, double resistance, double current) {
    DiodeModel model;
    model.emissionCoefficient = std::min(1.0, resistance * current / (2 * thermalVoltage));
    const double junctionSlope = model.emissionCoefficient * thermalVoltage;
    // The two conditions, each solved for its own parameter in turn, settle within a
    // few rounds: IS is a small fraction of the current (some 1e-8 for a drop of 0.7 V).
    for (int round = 0; round < 100; ++round) {
        const double previous = model.saturationCurrent;
        model.seriesResistance = resistance - junctionSlope / (current + model.saturationCurrent);
        const double junctionVoltage = drop - current * model.seriesResistance;
        model.saturationCurrent = current / std::expm1(junctionVoltage / junctionSlope);
        if (std::fabs(model.saturationCurrent - previous) <= 1e-15 * model.saturationCurrent) break;
    }
    return model;
}

double forwardVoltage(const DiodeModel& model, double current) {
    return model.emissionCoefficient * thermalVoltage * std::log1p(current / model.saturationCurrent) +
           current * model.seriesResistance;
}

double slopeResistance(const DiodeModel& model, double current) {
    return model.emissionCoefficient * thermalVoltage / (current + model.saturationCurrent) +
           model.seriesResistance;
}

}  // namespace rectifier
