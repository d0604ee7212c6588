#pragma once
// How a design finds its cut-off angles and their cosines. The plain solver is the
// method as written; a faster one (fast/) gives the same bits and raises the same
// faults at the same place. A front end chooses one and hands it to the formulas.

#include <optional>

#include "design/solver.hpp"

namespace rectifier {

class CutoffSolver {
public:
    virtual ~CutoffSolver() = default;
    // Where solveCutoffAngle(paramA) stops: the angle in degrees and in radians; nothing
    // where it finds none.
    virtual std::optional<CutoffSolution> solve(Single paramA) = 0;
    // cos θ of a cut-off angle, the very value of cosine().
    virtual Extended cosineOf(Single radians) = 0;
};

// The bisection of design/solver.cpp and the cosine of arith/, evaluated each time.
class PlainCutoffSolver final : public CutoffSolver {
public:
    std::optional<CutoffSolution> solve(Single paramA) override { return cutoffSolutionOf(paramA); }
    Extended cosineOf(Single radians) override { return cosine(radians); }
};

}  // namespace rectifier
