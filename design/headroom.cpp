#include "design/headroom.hpp"

#include "design/load_point.hpp"
#include "design/part_ratings.hpp"
#include "design/supply_check.hpp"

namespace rectifier {

namespace {

// U · (1 − Kp).
Single troughOf(Single voltage, Single rippleFraction) {
    return checkedSingle(Extended{voltage} * (1 - Extended{rippleFraction}));
}

std::optional<LoadPoint> ratedPointOf(const DesignInput& input, const CircuitCoefficients& coefficients,
                                      const DesignResult& result, CutoffSolver& solver) {
    const Single peak = peakVoltageOf(coefficients, result);
    return loadPointAt(input.loadCurrent, peak, input, coefficients, result, solver);
}

}  // namespace

TroughFigures computeTroughFigures(const DesignInput& input, const CircuitCoefficients& coefficients,
                                   const DesignResult& result, const DesignConstants& constants,
                                   Single capacitorTolerance, CutoffSolver& solver) {
    TroughFigures figures;
    figures.troughVoltage = troughOf(input.outputVoltage, input.rippleFraction);
    const std::optional<LoadPoint> rated = ratedPointOf(input, coefficients, result, solver);
    if (!rated) return figures;
    const Single t = mainsFractionOf(constants.mainsTolerance);
    const Single lowLine = checkedSingle((1 - Extended{t}) * rated->voltage);
    const Single lowCapacitance =
        checkedSingle(Extended{result.filterCapacitance} * (1 - Extended{capacitorTolerance} / 100));
    const Single lowLineRipple =
        rippleFractionOf(lowCapacitance, lowLine, input.loadCurrent, rated->cutoffAngle, coefficients, constants);
    figures.lowLineTroughVoltage = troughOf(lowLine, lowLineRipple);
    return figures;
}

std::optional<Single> highLineVoltageOf(const DesignInput& input, const CircuitCoefficients& coefficients,
                                        const DesignResult& result, Single mainsTolerance, CutoffSolver& solver) {
    const std::optional<LoadPoint> rated = ratedPointOf(input, coefficients, result, solver);
    if (!rated) return std::nullopt;
    return checkedSingle((1 + Extended{mainsFractionOf(mainsTolerance)}) * rated->voltage);
}

RegulatorFigures regulatorFiguresOf(const RegulatorNeeds& regulator, Single lowLineTroughVoltage,
                                    Single highLineVoltage, Single loadCurrent) {
    RegulatorFigures figures;
    figures.headroom = checkedSingle(Extended{lowLineTroughVoltage} - regulator.minimumInput);
    if (regulator.output) {
        figures.dissipation = checkedSingle((Extended{highLineVoltage} - *regulator.output) * loadCurrent);
    }
    return figures;
}

}  // namespace rectifier
