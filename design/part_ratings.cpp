#include "design/part_ratings.hpp"

#include "design/load_characteristic.hpp"

namespace rectifier {

namespace {

// A blocking diode sees the peak of the whole winding (both halves for the centre
// tap, the winding plus the charged capacitor for half-wave and doubler); in the
// bridge two diodes share it.
Single diodeReverseVoltageOf(RectifierKind kind, Single windingVoltage) {
    if (kind == RectifierKind::Bridge) return assign(squareRoot(2) * windingVoltage);
    return assign((2 * squareRoot(2)) * windingVoltage);
}

// U2 and I2 of the centre tap are those of one half of its winding.
Single secondaryPowerOf(RectifierKind kind, Single windingVoltage, Single windingCurrent) {
    if (kind == RectifierKind::FullWaveCenterTap) {
        return assign((2 * Extended{windingVoltage}) * windingCurrent);
    }
    return assign(Extended{windingVoltage} * windingCurrent);
}

}  // namespace

PartRatings computePartRatings(RectifierKind kind, const CircuitCoefficients& coefficients,
                               const DesignResult& result) {
    return {.noLoadVoltage = peakVoltageOf(coefficients, result),
            .diodeReverseVoltage = diodeReverseVoltageOf(kind, result.windingVoltage),
            .secondaryPower =
                secondaryPowerOf(kind, result.windingVoltage, result.windingCurrent)};
}

}  // namespace rectifier
