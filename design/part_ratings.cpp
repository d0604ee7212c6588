#include "design/part_ratings.hpp"

#include "design/load_point.hpp"

namespace rectifier {

namespace {

// A blocking diode sees the peak of the whole winding (both halves for the centre
// tap and the ± supply, the winding plus the charged capacitor for half-wave and
// doubler); in the bridge two diodes share it.
template <typename Check>
Single diodeReverseVoltageOf(RectifierKind kind, Single windingVoltage) {
    if (kind == RectifierKind::Bridge) return Check::single(Check::root(2) * windingVoltage);
    return Check::single((2 * Check::root(2)) * windingVoltage);
}

// U2 and I2 of the centre tap and the ± supply are those of one half of their winding.
template <typename Check>
Single secondaryPowerOf(RectifierKind kind, Single windingVoltage, Single windingCurrent) {
    if (kind == RectifierKind::FullWaveCenterTap || kind == RectifierKind::Dual) {
        return Check::single((2 * Extended{windingVoltage}) * windingCurrent);
    }
    return Check::single(Extended{windingVoltage} * windingCurrent);
}
// The m pulses of diode current, less the load's direct current, flow in the capacitor.
template <typename Check>
Single capacitorRippleCurrentOf(const DesignInput& input, const CircuitCoefficients& coefficients,
                                const DesignResult& result) {
    const Extended pulses = (Extended{coefficients.pulseCount} * result.diodeRmsCurrent) * result.diodeRmsCurrent;
    return Check::single(Check::root(pulses - Extended{input.loadCurrent} * input.loadCurrent));
}
// The voltage the load characteristic gives at I0, at the lowest mains.
template <typename Check>
std::optional<Single> lowLineVoltageOf(const DesignInput& input, const CircuitCoefficients& coefficients,
                                       const DesignResult& result, Single noLoadVoltage, Single fraction,
                                       CutoffSolver& solver) {
    const auto rated = loadPointWith<Check>(input.loadCurrent, noLoadVoltage, input, coefficients, result, solver);
    if (!rated) return std::nullopt;
    return Check::single((1 - Extended{fraction}) * rated->voltage);
}

// t, the mains tolerance as a fraction.
template <typename Check>
Single mainsFractionWith(Single percent) {
    return Check::single(Extended{percent} / 100);
}
template <typename Check>
PartRatings partRatingsWith(const DesignInput& input, const CircuitCoefficients& coefficients,
                            const DesignResult& result, Single mainsTolerance, CutoffSolver& solver) {
    const Single t = mainsFractionWith<Check>(mainsTolerance);
    PartRatings ratings;
    ratings.noLoadVoltage = peakVoltageWith<Check>(coefficients, result);
    ratings.diodeReverseVoltage = diodeReverseVoltageOf<Check>(input.kind, result.windingVoltage);
    ratings.secondaryPower = secondaryPowerOf<Check>(input.kind, result.windingVoltage, result.windingCurrent);
    ratings.highLineNoLoadVoltage = Check::single((1 + Extended{t}) * ratings.noLoadVoltage);
    ratings.highLineDiodeReverseVoltage = Check::single((1 + Extended{t}) * ratings.diodeReverseVoltage);
    const bool doubler = input.kind == RectifierKind::Doubler;
    ratings.capacitorCount = doubler || input.kind == RectifierKind::Dual ? 2 : 1;
    ratings.capacitorVoltage =
        doubler ? Check::single(Extended{ratings.highLineNoLoadVoltage} / 2) : ratings.highLineNoLoadVoltage;
    ratings.capacitorRippleCurrent = capacitorRippleCurrentOf<Check>(input, coefficients, result);
    ratings.ripplePeakToPeak = Check::single((2 * Extended{input.rippleFraction}) * input.outputVoltage);
    ratings.surgeCurrent =
        Check::single(((Check::root(2) * (1 + Extended{t})) * result.windingVoltage) / result.totalResistance);
    ratings.lowLineVoltage = lowLineVoltageOf<Check>(input, coefficients, result, ratings.noLoadVoltage, t, solver);
    return ratings;
}

}  // namespace

Single mainsFractionOf(Single percent) { return mainsFractionWith<CheckAtEveryAssignment>(percent); }

PartRatings computePartRatings(const DesignInput& input, const CircuitCoefficients& coefficients,
                               const DesignResult& result, Single mainsTolerance, CutoffSolver& solver) {
    return computedBy(solver, [&](auto check) {
        return partRatingsWith<decltype(check)>(input, coefficients, result, mainsTolerance, solver);
    });
}

PartRatings computePartRatings(const DesignInput& input, const CircuitCoefficients& coefficients,
                               const DesignResult& result, Single mainsTolerance) {
    PlainCutoffSolver solver;
    return computePartRatings(input, coefficients, result, mainsTolerance, solver);
}

}  // namespace rectifier
