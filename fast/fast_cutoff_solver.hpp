#pragma once
// The cut-off solver that keeps what it found: the bisection tree of the angles
// and the cosines of the angles it returned. Every answer has the plain solver's
// bits and faults (the tests of fast/ prove it against design/). One object may
// serve every design and load point of a run.

#include "design/cutoff_solver.hpp"
#include "fast/cosine_cache.hpp"
#include "fast/solver_tree.hpp"

namespace rectifier {

class FastCutoffSolver final : public CutoffSolver {
public:
    std::optional<CutoffSolution> solve(Single paramA) override { return tree_.solve(paramA); }
    Extended cosineOf(Single radians) override { return cosines_.cosineOf(radians); }

private:
    SolverTree tree_;
    CosineCache cosines_;
};

}  // namespace rectifier
