#include "simulation/diode_model.hpp"

#include <algorithm>
#include <cmath>

#include "arith/preserved_floating_point.hpp"

namespace rectifier {

namespace {

// Whether `value` is within a millionth of `wanted`.
bool near(double value, double wanted) { return std::fabs(value - wanted) <= 1e-6 * std::fabs(wanted); }

// A model SPICE can take (finite, IS and N above zero) that goes through the point.
bool goesThrough(const DiodeModel& model, double drop, double resistance, double current) {
    const bool usable = std::isfinite(model.saturationCurrent) && model.saturationCurrent > 0 &&
                        std::isfinite(model.emissionCoefficient) && model.emissionCoefficient > 0 &&
                        std::isfinite(model.seriesResistance);
    return usable && near(forwardVoltage(model, current), drop) && near(slopeResistance(model, current), resistance);
}

DiodeModel iterateFit(double drop, double resistance, double current) {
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

}  // namespace

std::optional<DiodeModel> fitDiodeModel(double drop, double resistance, double current) {
    const PreservedFloatingPoint preserved;  // an exponential may overflow here
    const DiodeModel model = iterateFit(drop, resistance, current);
    if (!goesThrough(model, drop, resistance, current)) return std::nullopt;
    return model;
}

double forwardVoltage(const DiodeModel& model, double current) {
    return model.emissionCoefficient * thermalVoltage * std::log1p(current / model.saturationCurrent) +
           current * model.seriesResistance;
}

double slopeResistance(const DiodeModel& model, double current) {
    return model.emissionCoefficient * thermalVoltage / (current + model.saturationCurrent) + model.seriesResistance;
}

}  // namespace rectifier
