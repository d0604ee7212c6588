#pragma once
// The cut-off angle solver: a bisection on the angle in degrees for the
// root θ of tan θ − θ = A, stopping when tan θ − θ lies within 1 % of A.

#include <optional>
#include <vector>

#include "arith/numeric.hpp"

namespace rectifier {

// The most passes a solve makes. Why no A that the stop test can meet needs more is
// explained at the definition of solveCutoffAngle (design/solver.cpp).
inline constexpr int maximumSolverPasses = 64;

// What one pass of the bisection evaluated; every value is the assigned Single.
struct SolverPass {
    Single degrees = 0;        // d
    Single radians = 0;        // θ = (d × 3.14159) ÷ 180
    Single difference = 0;     // g = tan θ − θ
    Single relativeError = 0;  // e = (g − A) ÷ A
};

// Where a solve stopped: the angle in degrees of the pass that met the stop test
// (d) and the cut-off angle in radians returned for it (θ).
struct CutoffSolution {
    Single degrees = 0;
    Single radians = 0;
};

// Every pass of one solve, and the angle it returned.
struct SolverTrace {
    std::optional<Single> angle;
    std::vector<SolverPass> passes;
};

// The cut-off angle in radians for `paramA` (greater than 0), or nothing when no pass
// meets the stop test within maximumSolverPasses: A at or above about 0.9427, every A
// below about 2.5e-29 and some below about 2e-26. Keeps no state between calls.
// Faults of the arithmetic raise as everywhere: an A of zero divides by zero (11), and
// below about 1.95e-40 the first relative error is beyond the Single range (6).
std::optional<Single> solveCutoffAngle(Single paramA);

// The same solve, also telling the angle in degrees of the pass at which it stopped.
std::optional<CutoffSolution> cutoffSolutionOf(Single paramA);

// The same solve with each pass recorded, for the tests: the very algorithm of
// solveCutoffAngle, given a pass limit of its own.
SolverTrace solveCutoffAngleTraced(Single paramA, int passLimit = maximumSolverPasses);

}  // namespace rectifier
