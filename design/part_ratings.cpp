#include "design/part_ratings.hpp"

#include "design/load_point.hpp"

namespace rectifier {

namespace {

// A blocking diode sees the peak of the whole winding (both halves for the centre
// tap, the winding plus the charged capacitor for half-wave and doubler); in the
// bridge two diodes share it.
Single diodeReverseVoltageOf(RectifierKind kind, Single windingVoltage) {
    if (kind == RectifierKind::Bridge) return checkedSingle(squareRoot(2) * windingVoltage);
    return checkedSingle((2 * squareRoot(2)) * windingVoltage);
}

// U2 and I2 of the centre tap are those of one half of its winding.
Single secondaryPowerOf(RectifierKind kind, Single windingVoltage, Single windingCurrent) {
    if (kind == RectifierKind::FullWaveCenterTap) {
        return checkedSingle((2 * Extended{windingVoltage}) * windingCurrent);
    }
    return checkedSingle(Extended{windingVoltage} * windingCurrent);
}

// The m pulses of diode current, less the load's direct current, flow in the capacitor.
Single capacitorRippleCurrentOf(const DesignInput& input, const CircuitCoefficients& coefficients,
                                const DesignResult& result) {
    const Extended pulses = (Extended{coefficients.pulseCount} * result.diodeRmsCurrent) * result.diodeRmsCurrent;
    return checkedSingle(squareRoot(pulses - Extended{input.loadCurrent} * input.loadCurrent));
}

// The voltage the load characteristic gives at I0, at the lowest mains.
std::optional<Single> lowLineVoltageOf(const DesignInput& input, const CircuitCoefficients& coefficients,
                                       const DesignResult& result, Single noLoadVoltage, Single fraction,
                                       CutoffSolver& solver) {
    const auto rated = loadPointAt(input.loadCurrent, noLoadVoltage, input, coefficients, result, solver);
    if (!rated) return std::nullopt;
    return checkedSingle((1 - Extended{fraction}) * rated->voltage);
}

}  // namespace

Single mainsFractionOf(Single percent) { return checkedSingle(Extended{percent} / 100); }

PartRatings computePartRatings(const DesignInput& input, const CircuitCoefficients& coefficients,
                               const DesignResult& result, Single mainsTolerance, CutoffSolver& solver) {
    const Single t = mainsFractionOf(mainsTolerance);
    PartRatings ratings;
    ratings.noLoadVoltage = peakVoltageOf(coefficients, result);
    ratings.diodeReverseVoltage = diodeReverseVoltageOf(input.kind, result.windingVoltage);
    ratings.secondaryPower = secondaryPowerOf(input.kind, result.windingVoltage, result.windingCurrent);
    ratings.highLineNoLoadVoltage = checkedSingle((1 + Extended{t}) * ratings.noLoadVoltage);
    ratings.highLineDiodeReverseVoltage = checkedSingle((1 + Extended{t}) * ratings.diodeReverseVoltage);
    const bool doubler = input.kind == RectifierKind::Doubler;
    ratings.capacitorCount = doubler ? 2 : 1;
    ratings.capacitorVoltage =
        doubler ? checkedSingle(Extended{ratings.highLineNoLoadVoltage} / 2) : ratings.highLineNoLoadVoltage;
    ratings.capacitorRippleCurrent = capacitorRippleCurrentOf(input, coefficients, result);
    ratings.ripplePeakToPeak = checkedSingle((2 * Extended{input.rippleFraction}) * input.outputVoltage);
    ratings.surgeCurrent =
        checkedSingle(((squareRoot(2) * (1 + Extended{t})) * result.windingVoltage) / result.totalResistance);
    ratings.lowLineVoltage = lowLineVoltageOf(input, coefficients, result, ratings.noLoadVoltage, t, solver);
    return ratings;
}

PartRatings computePartRatings(const DesignInput& input, const CircuitCoefficients& coefficients,
                               const DesignResult& result, Single mainsTolerance) {
    PlainCutoffSolver solver;
    return computePartRatings(input, coefficients, result, mainsTolerance, solver);
}

}  // namespace rectifier
