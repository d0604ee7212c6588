/*
 * Works out points of the load characteristic from a finished design. The table loop gets the
 * no-load voltage once from peakVoltageOf, screens each typed current with isPermittedCurrent and
 * passes both values on to loadPointAt. There A is scaled to the current, the solver finds the
 * angle, and its cosine times the no-load voltage is the answer.
 */
#include "design/load_point.hpp"

#include "design/constants.hpp"

namespace rectifier {

Single peakVoltageOf(const CircuitCoefficients& coefficients, const DesignResult& result) {
    // Dividing by kv = 0.5 doubles the figure for the doubler: U2 = 10 gives about 28.28 V,
    // against 14.14 V for the other circuits.
    return checkedSingle(squareRoot(2) * result.windingVoltage / coefficients.voltageCoeff);
}

Single inHundredths(Single voltage) { return checkedSingle(integerPart(Extended{voltage} * 100) / 100); }

bool isPermittedCurrent(Single current, Single ratedCurrent) {
    const Extended lowerBound = checked(Extended{Single{0.1f}} * ratedCurrent);
    const Extended upperBound = checked(Extended{Single{1.5f}} * ratedCurrent);
    if (current < 0 || current > upperBound) return false;
    // Zero passes although it lies under the lower bound; a rated current of 2 admits 0 and then
    // 0.2 to 3.
    return !(current > 0 && current < lowerBound);
}

std::optional<LoadPoint> loadPointAt(Single current, Single peakVoltage, const DesignInput& input,
                                     const CircuitCoefficients& coefficients, const DesignResult& result,
                                     CutoffSolver& solver) {
    LoadPoint point{.current = current};
    // At no load A and θ keep their zeros, so the cosine is 1 and the voltage equals the peak.
    if (current != 0) {
        // A is rounded once here but twice in computeChargePath, so even at the rated current its
        // last bits may differ from the design's.
        point.paramA = checkedSingle(piValue / (Extended{input.outputVoltage} * coefficients.pulseCount) * current *
                                     result.totalResistance);
        const std::optional<CutoffSolution> angle = solver.solve(point.paramA);
        if (!angle) return std::nullopt;
        point.cutoffAngle = angle->radians;
    }
    point.voltage = checkedSingle(solver.cosineOf(point.cutoffAngle) * peakVoltage);
    return point;
}

std::optional<LoadPoint> loadPointAt(Single current, Single peakVoltage, const DesignInput& input,
                                     const CircuitCoefficients& coefficients, const DesignResult& result) {
    PlainCutoffSolver solver;
    return loadPointAt(current, peakVoltage, input, coefficients, result, solver);
}

}  // namespace rectifier
