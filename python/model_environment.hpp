#pragma once
// The floating-point environment of the numeric model for the length of one call
// from Python, and the caller's (x87 control word, MXCSR, their flags) back after it:
// neither side sees a mode or a flag that the other set.

#include <cfenv>

#include "arith/numeric.hpp"

namespace rectifier::python {

class ModelEnvironment {
public:
    ModelEnvironment() {
        std::fegetenv(&caller_);
        resetArithmeticFaults();
    }
    ~ModelEnvironment() { std::fesetenv(&caller_); }
    ModelEnvironment(const ModelEnvironment&) = delete;
    ModelEnvironment& operator=(const ModelEnvironment&) = delete;

    // Runs `work` (Python's own code, a signal handler) in the caller's environment,
    // and the model's again after it, also when it raises.
    template <typename Work>
    void asCaller(Work work) {
        std::fenv_t model;
        std::fegetenv(&model);
        std::fesetenv(&caller_);
        struct Back {
            std::fenv_t& model;
            ~Back() { std::fesetenv(&model); }
        } back{model};
        work();
    }

private:
    std::fenv_t caller_;
};

}  // namespace rectifier::python
