#pragma once
// The floating-point environment of the numeric model for the length of one call
// from Python, and the caller's (x87 control word, MXCSR, their flags) back after it:
// neither side sees a mode or a flag that the other set.

#include "arith/numeric.hpp"
#include "arith/preserved_floating_point.hpp"

namespace rectifier::python {

class ModelEnvironment {
public:
    ModelEnvironment() { resetArithmeticFaults(); }

    // Runs `work` (Python's own code, a signal handler) in the caller's environment,
    // and the model's again after it, also when it raises.
    template <typename Work>
    void asCaller(Work work) {
        const PreservedFloatingPoint model;
        caller_.reinstate();
        work();
    }

private:
    PreservedFloatingPoint caller_;  // saved before the model's is set, put back at the end
};

}  // namespace rectifier::python
