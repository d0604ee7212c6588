#include "plot/plotted_design.hpp"

#include "design/load_characteristic.hpp"

namespace rectifier {

std::vector<Single> defaultPlotCurrents(Single ratedCurrent) {
    std::vector<Single> currents{0};
    for (int tenths = 1; tenths <= 15; ++tenths) {
        currents.push_back(assign(Extended{ratedCurrent} * tenths / 10));
    }
    return currents;
}

std::vector<CurvePoint> loadCurve(const DesignInput& input, const CircuitCoefficients& coefficients,
                                  const DesignResult& result, std::span<const Single> currents) {
    const Single peakVoltage = peakVoltageOf(coefficients, result);
    std::vector<CurvePoint> points;
    for (const Single current : currents) {
        CurvePoint point{.current = current};
        if (const auto loadPoint = loadPointAt(current, peakVoltage, input, coefficients, result)) {
            point.voltage = loadPoint->voltage;
        }
        points.push_back(point);
    }
    return points;
}

}  // namespace rectifier
