#pragma once
// The formulas of the load characteristic: the rectified voltage at a load current,
// through the cut-off angle at that current.

#include <optional>

#include "design/cutoff_solver.hpp"
#include "design/design_types.hpp"

namespace rectifier {

// The point of the characteristic being worked on.
struct LoadPoint {
    Single current = 0;
    Single paramA = 0;
    Single cutoffAngle = 0;
    Single voltage = 0;
};

// The rectified voltage at no load: the square root of 2 times U2, over kv.
Single peakVoltageOf(const CircuitCoefficients& coefficients, const DesignResult& result);

// A voltage of the table cut (toward minus infinity) to hundredths, as handed to the console.
Single inHundredths(Single voltage);

// Whether a typed current is tabulated: no load, or 0.1 to 1.5 times the rated
// current, both bounds inclusive and compared unrounded.
bool isPermittedCurrent(Single current, Single ratedCurrent);

// The point at a permitted current, its angle and cosine found by `solver`: no
// solver call at no load; empty when the solver finds no cut-off angle.
std::optional<LoadPoint> loadPointAt(Single current, Single peakVoltage, const DesignInput& input,
                                     const CircuitCoefficients& coefficients, const DesignResult& result,
                                     CutoffSolver& solver);

// The point and the voltage that the table shows for it, cut to hundredths; the
// voltage is empty with the point. Computed in one run of the formulas by `solver`.
struct ShownPoint {
    std::optional<LoadPoint> point;
    std::optional<Single> voltage;
};
ShownPoint shownPointAt(Single current, Single peakVoltage, const DesignInput& input,
                        const CircuitCoefficients& coefficients, const DesignResult& result, CutoffSolver& solver);

// The formulas above generic over the check (arith/numeric.hpp), for a run of the
// formulas of a row (CutoffSolver::compute) that takes several of them; instantiated
// for both checks.
template <typename Check>
Single peakVoltageWith(const CircuitCoefficients& coefficients, const DesignResult& result);
template <typename Check>
Single inHundredthsWith(Single voltage);
template <typename Check>
bool isPermittedCurrentWith(Single current, Single ratedCurrent);
template <typename Check>
std::optional<LoadPoint> loadPointWith(Single current, Single peakVoltage, const DesignInput& input,
                                       const CircuitCoefficients& coefficients, const DesignResult& result,
                                       CutoffSolver& solver);
template <typename Check>
ShownPoint shownPointWith(Single current, Single peakVoltage, const DesignInput& input,
                          const CircuitCoefficients& coefficients, const DesignResult& result, CutoffSolver& solver);

// The same point, found by the plain solver.
std::optional<LoadPoint> loadPointAt(Single current, Single peakVoltage, const DesignInput& input,
                                     const CircuitCoefficients& coefficients, const DesignResult& result);

}  // namespace rectifier
