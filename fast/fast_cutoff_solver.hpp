#pragma once
// The cut-off solver that keeps what it found: the bisection tree of the angles,
// the cosines of the angles it returned and the other functions of a design. Every answer has the plain solver's
// bits and faults (the tests of fast/ prove it against design/). One object may
// serve every design and load point of a run. The formulas of a row or a design
// read the fault flags once.

#include "design/cutoff_solver.hpp"
#include "fast/cosine_cache.hpp"
#include "fast/function_memo.hpp"
#include "fast/hundredths.hpp"
#include "fast/solver_tree.hpp"

namespace rectifier {

class FastCutoffSolver final : public CutoffSolver {
public:
    bool findCutoff(Single paramA, CutoffSolution& found) override {
        if (const SolverTree::StopRun* kept = tree_.keptRunOf(paramA)) {
            found = kept->stop;
            return true;
        }
        return solvedByPasses(paramA, found);
    }
    Extended cosineOf(Single radians) override { return cosines_.cosineOf(radians); }
    // A kept stop's cosine is kept beside it.
    bool findCutoffWithCosine(Single paramA, CutoffSolution& found, Extended& cosine) override {
        if (const SolverTree::StopRun* kept = tree_.keptRunOf(paramA)) {
            found = kept->stop;
            cosine = kept->cosine;
            return true;
        }
        if (!solvedByPasses(paramA, found)) return false;
        cosine = cosines_.cosineOf(found.radians);
        return true;
    }
    AngleFunctions angleFunctionsOf(Single radians) override { return functions_.angleFunctionsOf(radians); }
    Single hundredthsOf(Single voltage) override { return fastInHundredths(voltage); }
    Extended fourthRootOf(Extended base, SourceLocation where = SourceLocation::current()) override {
        return functions_.fourthRootOf(base, where);
    }
    // The values checked alone and the fault flags read once at the end; on a fault of
    // either kind the formulas run again with every check, which raises it where it
    // arises.
    void compute(FormulaRun& formulas) override;

private:
    // A miss of the kept runs: the tree's passes find it, once looked up.
    bool solvedByPasses(Single paramA, CutoffSolution& found) {
        const std::optional<CutoffSolution> solution = tree_.solveByPasses(paramA);
        if (solution) found = *solution;
        return solution.has_value();
    }

    SolverTree tree_;
    CosineCache cosines_;
    FunctionMemo functions_;
};

}  // namespace rectifier
