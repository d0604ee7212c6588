#include "design/computation.hpp"

namespace rectifier {

namespace {

// X = sin θ − θ cos θ and the coefficient functions F, B and D of the cut-off angle θ.
template <typename Check>
void computeAngleCoefficients(DesignResult& result, const AngleFunctions& of) {
    const Single theta = result.cutoffAngle;
    result.denomX = Check::single(of.sine - (of.cosine * theta));
    result.coeffF = Check::single(((1 - of.cosine) * piValue) / result.denomX);
    result.coeffB = Check::single(1 / (of.cosine * Check::root(2)));
    const Extended t1 = ((of.doubleCosine / 2) + 1) * theta;
    const Extended t2 = (of.doubleSine * 3) / 4;
    result.coeffD = Check::single(Check::root((t1 - t2) * piValue) / result.denomX);
}

// The winding voltage U2 and current I2, the diode currents Imax, Irms and Iavg, and the
// filter capacitance C.
template <typename Check>
void computeRatings(const DesignInput& input, const CircuitCoefficients& circuit, const DesignConstants& constants,
                    DesignResult& result) {
    const Single u0 = input.outputVoltage;
    const Single i0 = input.loadCurrent;
    const Single kp = input.rippleFraction;
    const Single m = circuit.pulseCount;
    const Single f = constants.supplyFrequency;
    const Single theta = result.cutoffAngle;
    result.windingVoltage = Check::single((Extended{u0} * result.coeffB) * circuit.voltageCoeff);
    result.diodePeakCurrent = Check::single((Extended{i0} * result.coeffF) / m);
    result.diodeRmsCurrent = Check::single((Extended{i0} * result.coeffD) / m);
    result.diodeAverageCurrent = Check::single(Extended{i0} / m);
    result.windingCurrent = Check::single((Extended{i0} * result.coeffD) * circuit.currentCoeff);
    const Extended capacitanceDivisor = (((Extended{u0} * f) * kp) * m) * 2;
    result.filterCapacitance =
        Check::single((((1 / Extended{m}) + (theta / Extended{piValue})) / capacitanceDivisor) * i0);
}

template <typename Check>
DesignResult designAtCutoffWith(const DesignInput& input, const CircuitCoefficients& circuit,
                                const DesignConstants& constants, const ChargePath& path, Single cutoffAngle,
                                CutoffSolver& solver) {
    DesignResult result;
    result.windingResistance = path.windingResistance;
    result.diodeResistance = path.diodeResistance;
    result.totalResistance = path.totalResistance;
    result.paramA = path.paramA;
    result.cutoffAngle = cutoffAngle;
    computeAngleCoefficients<Check>(result, solver.angleFunctionsOf(cutoffAngle));
    computeRatings<Check>(input, circuit, constants, result);
    return result;
}
// The method's estimate of r_tr from the core factor s and U0 · I0, the fourth root
// taken by `solver`.
template <typename Check>
Single estimatedResistanceWith(const DesignInput& input, const CircuitCoefficients& circuit,
                               const DesignConstants& constants, CutoffSolver& solver) {
    const Single u0 = input.outputVoltage;
    const Single i0 = input.loadCurrent;
    const Single s = input.coreFactor;
    const Single f = constants.supplyFrequency;
    const Single bm = constants.fluxDensity;
    const Single kr = circuit.resistanceCoeff;
    const Extended p = solver.fourthRootOf(((Extended{s} / (Extended{i0} * u0)) * f) * bm);
    return Check::single(((p / ((Extended{bm} * f) * i0)) * kr) * u0);
}

// r_d, r and the parameter A about a winding of resistance `windingResistance`.
template <typename Check>
ChargePath chargePathAbout(Single windingResistance, const DesignInput& input, const CircuitCoefficients& circuit,
                           const DesignConstants& constants) {
    const Single u0 = input.outputVoltage;
    const Single i0 = input.loadCurrent;
    const Single m = circuit.pulseCount;
    ChargePath path;
    path.windingResistance = windingResistance;
    path.diodeResistance = Check::single((Extended{constants.diodeDrop} / (Extended{i0} * 3)) * m);
    path.totalResistance =
        Check::single((Extended{circuit.diodesInPath} * path.diodeResistance) + path.windingResistance);
    path.paramABeforePi = Check::single((Extended{i0} / (Extended{u0} * m)) * path.totalResistance);
    path.paramA = Check::single(Extended{path.paramABeforePi} * piValue);
    return path;
}

// The resistances r_tr, r_d, r and the parameter A, r_tr as `winding` says.
template <typename Check>
ChargePath chargePathWith(const DesignInput& input, const CircuitCoefficients& circuit,
                          const DesignConstants& constants, CutoffSolver& solver, const WindingResistance& winding) {
    const Single windingResistance =
        winding.given ? *winding.given : estimatedResistanceWith<Check>(input, circuit, constants, solver);
    return chargePathAbout<Check>(windingResistance, input, circuit, constants);
}

template <typename Check>
DesignFigures designFiguresWith(const DesignInput& input, const CircuitCoefficients& circuit,
                                const DesignConstants& constants, CutoffSolver& solver,
                                const WindingResistance& winding) {
    DesignFigures figures;
    figures.chargePath = chargePathWith<Check>(input, circuit, constants, solver, winding);
    figures.cutoff = solver.solve(figures.chargePath.paramA);
    if (figures.cutoff) {
        figures.result =
            designAtCutoffWith<Check>(input, circuit, constants, figures.chargePath, figures.cutoff->radians, solver);
    }
    return figures;
}

}  // namespace

DesignResult designAtCutoff(const DesignInput& input, const CircuitCoefficients& circuit,
                            const DesignConstants& constants, const ChargePath& path, Single cutoffAngle,
                            CutoffSolver& solver) {
    return computedBy(solver, [&](auto check) {
        return designAtCutoffWith<decltype(check)>(input, circuit, constants, path, cutoffAngle, solver);
    });
}

ChargePath computeChargePath(const DesignInput& input, const CircuitCoefficients& circuit,
                             const DesignConstants& constants, CutoffSolver& solver) {
    return computeChargePath(input, circuit, constants, solver, WindingResistance{});
}

ChargePath computeChargePath(const DesignInput& input, const CircuitCoefficients& circuit,
                             const DesignConstants& constants, CutoffSolver& solver, const WindingResistance& winding) {
    return computedBy(solver, [&](auto check) {
        return chargePathWith<decltype(check)>(input, circuit, constants, solver, winding);
    });
}

Single estimatedWindingResistance(const DesignInput& input, const CircuitCoefficients& circuit,
                                  const DesignConstants& constants, CutoffSolver& solver) {
    return computedBy(solver, [&](auto check) {
        return estimatedResistanceWith<decltype(check)>(input, circuit, constants, solver);
    });
}

ChargePath chargePathWith(Single windingResistance, const DesignInput& input, const CircuitCoefficients& circuit,
                          const DesignConstants& constants) {
    return chargePathAbout<CheckAtEveryAssignment>(windingResistance, input, circuit, constants);
}

ChargePath computeChargePath(const DesignInput& input, const CircuitCoefficients& circuit,
                             const DesignConstants& constants) {
    PlainCutoffSolver solver;
    return computeChargePath(input, circuit, constants, solver);
}

std::optional<DesignResult> computeDesign(const DesignInput& input, const CircuitCoefficients& circuit,
                                          const DesignConstants& constants, CutoffSolver& solver) {
    const DesignFigures figures = computeDesignFigures(input, circuit, constants, solver);
    return figures.result;
}

std::optional<DesignResult> computeDesign(const DesignInput& input, const CircuitCoefficients& circuit,
                                          const DesignConstants& constants) {
    PlainCutoffSolver solver;
    return computeDesign(input, circuit, constants, solver);
}

DesignFigures computeDesignFigures(const DesignInput& input, const CircuitCoefficients& circuit,
                                   const DesignConstants& constants, CutoffSolver& solver) {
    return computeDesignFigures(input, circuit, constants, solver, WindingResistance{});
}

DesignFigures computeDesignFigures(const DesignInput& input, const CircuitCoefficients& circuit,
                                   const DesignConstants& constants, CutoffSolver& solver,
                                   const WindingResistance& winding) {
    return computedBy(solver, [&](auto check) {
        return designFiguresWith<decltype(check)>(input, circuit, constants, solver, winding);
    });
}

}  // namespace rectifier
