#include "design/supply_check.hpp"

#include "design/constants.hpp"

namespace rectifier {

namespace {

// The top of the design solver's range, 64°, in radians.
Single topAngle() { return checkedSingle((Extended{64} * piValue) / 180); }

// One pass at θ: U, the charging path at U and the relative error of tan θ − θ against A.
struct CheckPass {
    DesignInput input;
    ChargePath path;
    Single relativeError = 0;
};

CheckPass passAt(Single theta, Single peak, RectifierKind kind, const SupplyParts& parts,
                 const CircuitCoefficients& circuit, const DesignConstants& constants) {
    CheckPass pass;
    pass.input = {.kind = kind,
                  .outputVoltage = checkedSingle(cosine(theta) * peak),
                  .loadCurrent = parts.loadCurrent,
                  .coreFactor = parts.coreFactor};
    PlainCutoffSolver plain;
    pass.path = computeChargePath(pass.input, circuit, constants, plain, parts.winding);
    const Single g = checkedSingle(tangent(theta) - theta);
    pass.relativeError = checkedSingle((Extended{g} - pass.path.paramA) / pass.path.paramA);
    return pass;
}

SupplyCheck checkedDesign(const CheckPass& pass, Single theta, int passes, const SupplyParts& parts,
                          const CircuitCoefficients& circuit, const DesignConstants& constants) {
    SupplyCheck check;
    check.passes = passes;
    check.input = pass.input;
    check.input.rippleFraction =
        rippleFractionOf(parts.capacitance, pass.input.outputVoltage, parts.loadCurrent, theta, circuit, constants);
    check.figures.chargePath = pass.path;
    check.figures.cutoff =
        CutoffSolution{.degrees = checkedSingle((Extended{theta} * 180) / piValue), .radians = theta};
    PlainCutoffSolver plain;
    DesignResult result = designAtCutoff(check.input, circuit, constants, pass.path, theta, plain);
    result.windingVoltage = parts.windingVoltage;
    result.filterCapacitance = parts.capacitance;
    check.figures.result = result;
    return check;
}

}  // namespace

Single rippleFractionOf(Single capacitance, Single voltage, Single current, Single cutoffAngle,
                        const CircuitCoefficients& circuit, const DesignConstants& constants) {
    const Single m = circuit.pulseCount;
    const Extended divisor = (((Extended{voltage} * constants.supplyFrequency) * capacitance) * m) * 2;
    return checkedSingle((((1 / Extended{m}) + (cutoffAngle / Extended{piValue})) / divisor) * current);
}

std::optional<SupplyCheck> checkSupply(RectifierKind kind, const SupplyParts& parts, const CircuitCoefficients& circuit,
                                       const DesignConstants& constants) {
    const Single peak = checkedSingle(squareRoot(2) * parts.windingVoltage / circuit.voltageCoeff);
    Single low = 0;
    Single high = topAngle();
    for (int passes = 1; passes <= maximumCheckPasses; ++passes) {
        const Single theta = checkedSingle((Extended{low} + high) / 2);
        if (theta == low || theta == high) break;
        const CheckPass pass = passAt(theta, peak, kind, parts, circuit, constants);
        if (absoluteValue(pass.relativeError) < checkStopTolerance) {
            return checkedDesign(pass, theta, passes, parts, circuit, constants);
        }
        (pass.relativeError > 0 ? high : low) = theta;
    }
    return std::nullopt;
}

}  // namespace rectifier
