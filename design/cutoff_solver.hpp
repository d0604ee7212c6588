#pragma once
// How a design finds its cut-off angles, their cosines and the other elementary
// functions of its formulas, and how the formulas of a row or a design are checked for
// faults. The plain solver is the method as written; a faster one (fast/) gives the
// same bits and raises the same faults at the same place. A front end chooses one and
// hands it to the formulas.

#include <optional>
#include <utility>

#include "design/solver.hpp"

namespace rectifier {

// sin θ, cos θ, cos 2θ and sin 2θ of a cut-off angle θ: what its coefficients take.
struct AngleFunctions {
    Extended sine = 0;
    Extended cosine = 0;
    Extended doubleCosine = 0;
    Extended doubleSine = 0;
};

// The four evaluated each time. sine() and cosine() raise no fault flag for a finite
// angle, so evaluating them ahead of the formulas that take them changes no check.
inline AngleFunctions plainAngleFunctionsOf(Single radians) {
    return {sine(radians), cosine(radians), cosine(2 * Extended{radians}), sine(2 * Extended{radians})};
}

// One run of the formulas of a row or a design, with either check (arith/numeric.hpp).
class FormulaRun {
public:
    virtual void operator()(CheckAtEveryAssignment check) = 0;
    virtual void operator()(CheckValuesOnly check) = 0;

protected:
    ~FormulaRun() = default;
};

class CutoffSolver {
public:
    virtual ~CutoffSolver() = default;
    // Where solveCutoffAngle(paramA) stops: the angle in degrees and in radians; nothing
    // where it finds none.
    std::optional<CutoffSolution> solve(Single paramA) {
        CutoffSolution found;
        if (!findCutoff(paramA, found)) return std::nullopt;
        return found;
    }
    // The same, the angle put in `found`: false where there is none. A load row calls
    // it: an optional returned across the call, or made of the record at once, was
    // put together in memory byte by byte and read back whole, a stall of the
    // processor that a row paid more than once.
    virtual bool findCutoff(Single paramA, CutoffSolution& found) = 0;
    // cos θ of a cut-off angle, the very value of cosine().
    virtual Extended cosineOf(Single radians) = 0;
    // findCutoff, and where it finds the angle, its cosineOf in `cosine`: what a load
    // point takes, in one call.
    virtual bool findCutoffWithCosine(Single paramA, CutoffSolution& found, Extended& cosine) {
        if (!findCutoff(paramA, found)) return false;
        cosine = cosineOf(found.radians);
        return true;
    }
    // The functions of a cut-off angle, their very values.
    virtual AngleFunctions angleFunctionsOf(Single radians) { return plainAngleFunctionsOf(radians); }
    // A load row's voltage cut to hundredths, the very value of inHundredths
    // (design/load_point.hpp), for a finite voltage: no fault can arise.
    virtual Single hundredthsOf(Single voltage);
    // power(base, 0.25L), its faults raised at `where`.
    virtual Extended fourthRootOf(Extended base, SourceLocation where = SourceLocation::current()) {
        return power(base, 0.25L, where);
    }
    // Runs the formulas of a row or a design, called when no fault flag is up (right
    // after a check or the model's reset): here with a check at every assignment. A
    // faster solver may check the values alone and read the flags once at the end, and
    // run them again with every check when a fault shows: the same values, and the same
    // fault at the same place.
    virtual void compute(FormulaRun& formulas) { formulas(CheckAtEveryAssignment{}); }
};

// What `formulas(check)` gives, run by `solver`; the formulas are generic over the
// check and change nothing outside what they return.
template <typename Formulas>
auto computedBy(CutoffSolver& solver, Formulas&& formulas) {
    using Result = decltype(formulas(CheckAtEveryAssignment{}));
    struct Run final : FormulaRun {
        explicit Run(Formulas& run) : formulas_(run) {}
        void operator()(CheckAtEveryAssignment check) override { result.emplace(formulas_(check)); }
        void operator()(CheckValuesOnly check) override { result.emplace(formulas_(check)); }
        Formulas& formulas_;
        std::optional<Result> result;
    };
    Run run(formulas);
    solver.compute(run);
    return std::move(*run.result);
}

// The bisection of design/solver.cpp and the functions of arith/, evaluated each time.
class PlainCutoffSolver final : public CutoffSolver {
public:
    bool findCutoff(Single paramA, CutoffSolution& found) override {
        const std::optional<CutoffSolution> solution = cutoffSolutionOf(paramA);
        if (solution) found = *solution;
        return solution.has_value();
    }
    Extended cosineOf(Single radians) override { return cosine(radians); }
};

}  // namespace rectifier
