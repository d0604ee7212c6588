#include "design/load_point.hpp"

#include "design/constants.hpp"

namespace rectifier {

template <typename Check>
Single peakVoltageWith(const CircuitCoefficients& coefficients, const DesignResult& result) {
    return Check::single(Check::root(2) * result.windingVoltage / coefficients.voltageCoeff);
}
template <typename Check>
Single inHundredthsWith(Single voltage) {
    return Check::single(integerPart(Extended{voltage} * 100) / 100);
}

template <typename Check>
bool isPermittedCurrentWith(Single current, Single ratedCurrent) {
    const Extended lowerBound = Check::partial(Extended{Single{0.1f}} * ratedCurrent);
    const Extended upperBound = Check::partial(Extended{Single{1.5f}} * ratedCurrent);
    if (current < 0 || current > upperBound) return false;
    return !(current > 0 && current < lowerBound);
}
template <typename Check>
std::optional<LoadPoint> loadPointWith(Single current, Single peakVoltage, const DesignInput& input,
                                       const CircuitCoefficients& coefficients, const DesignResult& result,
                                       CutoffSolver& solver) {
    LoadPoint point{.current = current};
    Extended angleCosine = 0;
    if (current != 0) {
        point.paramA = Check::single(piValue / (Extended{input.outputVoltage} * coefficients.pulseCount) * current *
                                     result.totalResistance);
        CutoffSolution angle;
        if (!solver.findCutoffWithCosine(point.paramA, angle, angleCosine)) return std::nullopt;
        point.cutoffAngle = angle.radians;
    } else {
        angleCosine = solver.cosineOf(point.cutoffAngle);
    }
    point.voltage = Check::single(angleCosine * peakVoltage);
    return point;
}

template <typename Check>
ShownPoint shownPointWith(Single current, Single peakVoltage, const DesignInput& input,
                          const CircuitCoefficients& coefficients, const DesignResult& result, CutoffSolver& solver) {
    ShownPoint shown{.point = loadPointWith<Check>(current, peakVoltage, input, coefficients, result, solver),
                     .voltage = std::nullopt};
    if (shown.point) shown.voltage = inHundredthsWith<Check>(shown.point->voltage);
    return shown;
}

#define RECTIFIER_LOAD_POINT_FORMULAS(Check)                                                                  \
    template Single peakVoltageWith<Check>(const CircuitCoefficients&, const DesignResult&);                  \
    template Single inHundredthsWith<Check>(Single);                                                          \
    template bool isPermittedCurrentWith<Check>(Single, Single);                                              \
    template std::optional<LoadPoint> loadPointWith<Check>(                                                   \
        Single, Single, const DesignInput&, const CircuitCoefficients&, const DesignResult&, CutoffSolver&);  \
    template ShownPoint shownPointWith<Check>(Single, Single, const DesignInput&, const CircuitCoefficients&, \
                                              const DesignResult&, CutoffSolver&);
RECTIFIER_LOAD_POINT_FORMULAS(CheckAtEveryAssignment)
RECTIFIER_LOAD_POINT_FORMULAS(CheckValuesOnly)
#undef RECTIFIER_LOAD_POINT_FORMULAS

Single peakVoltageOf(const CircuitCoefficients& coefficients, const DesignResult& result) {
    return peakVoltageWith<CheckAtEveryAssignment>(coefficients, result);
}

Single inHundredths(Single voltage) { return inHundredthsWith<CheckAtEveryAssignment>(voltage); }

Single CutoffSolver::hundredthsOf(Single voltage) { return inHundredths(voltage); }

bool isPermittedCurrent(Single current, Single ratedCurrent) {
    return isPermittedCurrentWith<CheckAtEveryAssignment>(current, ratedCurrent);
}

std::optional<LoadPoint> loadPointAt(Single current, Single peakVoltage, const DesignInput& input,
                                     const CircuitCoefficients& coefficients, const DesignResult& result,
                                     CutoffSolver& solver) {
    return computedBy(solver, [&](auto check) {
        return loadPointWith<decltype(check)>(current, peakVoltage, input, coefficients, result, solver);
    });
}

ShownPoint shownPointAt(Single current, Single peakVoltage, const DesignInput& input,
                        const CircuitCoefficients& coefficients, const DesignResult& result, CutoffSolver& solver) {
    return computedBy(solver, [&](auto check) {
        return shownPointWith<decltype(check)>(current, peakVoltage, input, coefficients, result, solver);
    });
}

std::optional<LoadPoint> loadPointAt(Single current, Single peakVoltage, const DesignInput& input,
                                     const CircuitCoefficients& coefficients, const DesignResult& result) {
    PlainCutoffSolver solver;
    return loadPointAt(current, peakVoltage, input, coefficients, result, solver);
}

}  // namespace rectifier
