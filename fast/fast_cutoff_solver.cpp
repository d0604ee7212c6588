#include "fast/fast_cutoff_solver.hpp"

#include <cassert>

#include "arith/runtime_error.hpp"

namespace rectifier {

// Reading the flags at every assignment took about a quarter of a load row. Entered
// with no flag up (CutoffSolver::compute), so that clearing the ones this run raised
// puts the flags back as the run with every check must find them.
void FastCutoffSolver::compute(FormulaRun& formulas) {
    assert(!faultFlagRaised());
    try {
        formulas(CheckValuesOnly{});
        if (!faultFlagRaised()) return;
    } catch (const FaultFound&) {
    } catch (const RuntimeError&) {
        // Raised by a check of the solver's own, or by a function's domain, maybe after a
        // flag that no value showed: the run with every check raises the first.
    }
    clearFaultFlags();
    formulas(CheckAtEveryAssignment{});
}

}  // namespace rectifier
