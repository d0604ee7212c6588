#pragma once
// The design computation: straight-line arithmetic on Single quantities
// with one call of the cut-off angle solver. Asks nothing, prints nothing.

#include <optional>

#include "design/constants.hpp"
#include "design/cutoff_solver.hpp"
#include "design/design_types.hpp"

namespace rectifier {

// The resistances of the charging path, r_tr, r_d and r, and the parameter A.
struct ChargePath {
    Single windingResistance = 0;  // r_tr
    Single diodeResistance = 0;    // r_d
    Single totalResistance = 0;    // r
    Single paramABeforePi = 0;     // A after its first assignment, (I0 ÷ (U0 × m)) × r
    Single paramA = 0;             // A, after the factor 3.14159
};

// Every figure of one design: the charging path and A, the pass at which the solver
// stopped (the angle in degrees and radians), and the results. The solution and the
// results are empty when no cut-off angle exists.
struct DesignFigures {
    ChargePath chargePath;
    std::optional<CutoffSolution> cutoff;
    std::optional<DesignResult> result;
};

// Where r_tr comes from: the method's estimate from the core type and U0 · I0 (nothing
// given), or the transformer's own figure (measured, or worked out from its catalogue
// data), ohm, for the winding or each half of a centre-tapped one.
struct WindingResistance {
    std::optional<Single> given;
};

// The resistances r_tr, r_d and r, and the parameter A; `solver` takes the fourth root
// in r_tr. A fault of the arithmetic raises.
ChargePath computeChargePath(const DesignInput& input, const CircuitCoefficients& circuit,
                             const DesignConstants& constants, CutoffSolver& solver);
// The same, by the plain solver.
ChargePath computeChargePath(const DesignInput& input, const CircuitCoefficients& circuit,
                             const DesignConstants& constants = {});

// The same with r_tr as `winding` says.
ChargePath computeChargePath(const DesignInput& input, const CircuitCoefficients& circuit,
                             const DesignConstants& constants, CutoffSolver& solver, const WindingResistance& winding);

// The method's estimate of r_tr from the core factor s and U0 · I0.
Single estimatedWindingResistance(const DesignInput& input, const CircuitCoefficients& circuit,
                                  const DesignConstants& constants, CutoffSolver& solver);

// r_d, r and A about a winding of resistance `windingResistance`, checked at every assignment.
ChargePath chargePathWith(Single windingResistance, const DesignInput& input, const CircuitCoefficients& circuit,
                          const DesignConstants& constants);

// Everything after the solver (X, F, B, D, U2, I2, the diode currents and C) from the
// charging path and the cut-off angle θ, its sine and cosine taken by `solver`.
DesignResult designAtCutoff(const DesignInput& input, const CircuitCoefficients& circuit,
                            const DesignConstants& constants, const ChargePath& path, Single cutoffAngle,
                            CutoffSolver& solver);

// The whole design, from the resistances to C, its cut-off angle found by `solver`;
// nothing when the solver finds no cut-off angle (A at or above about 0.9427), and then
// nothing after the solver is computed. A fault of the arithmetic raises.
std::optional<DesignResult> computeDesign(const DesignInput& input, const CircuitCoefficients& circuit,
                                          const DesignConstants& constants, CutoffSolver& solver);

// The same design, found by the plain solver.
std::optional<DesignResult> computeDesign(const DesignInput& input, const CircuitCoefficients& circuit,
                                          const DesignConstants& constants = {});

// The same design with the figures behind it; the same values, bit for bit.
DesignFigures computeDesignFigures(const DesignInput& input, const CircuitCoefficients& circuit,
                                   const DesignConstants& constants, CutoffSolver& solver);

// The same design about a winding whose r_tr `winding` gives.
DesignFigures computeDesignFigures(const DesignInput& input, const CircuitCoefficients& circuit,
                                   const DesignConstants& constants, CutoffSolver& solver,
                                   const WindingResistance& winding);

}  // namespace rectifier
