#pragma once
// Fault checks for a computation step of several formulas, made once at its end
// instead of at every assignment. The exception flags are sticky, so one test after
// the last formula sees every fault of the step. A step that finds one is run again
// with the check at every assignment, which raises the same fault at the same place.
//
// A step is written once, over a Checks parameter whose assign and checked stand for
// the numeric model's, and run by runCheckedStep. It must have
// no effect but its result (it may be run twice), and it must call settle() before
// anything that raises faults of its own (the plain solver), so that those come after
// the step's earlier faults as they would.

#include "arith/numeric.hpp"
#include "arith/source_location.hpp"

namespace rectifier {

// The checks of the numeric model, at every point.
struct CheckEveryPoint {
    Single assign(Extended value, SourceLocation where = SourceLocation::current()) {
        return rectifier::checkedSingle(value, where);
    }
    Extended checked(Extended value, SourceLocation where = SourceLocation::current()) {
        return rectifier::checked(value, where);
    }
    void settle() {}
};

// The same values with one flag test for the step. A value that the model would
// refuse (beyond the Single range, not finite) is no result: the step is given up at
// once, to be run again with every check.
struct CheckAtTheEnd {
    struct GivenUp {};

    Single assign(Extended value, SourceLocation = SourceLocation::current()) {
        completeValue(value);
        if (!isAssignableValue(value)) throw GivenUp{};
        return static_cast<Single>(value);
    }
    Extended checked(Extended value, SourceLocation = SourceLocation::current()) {
        completeValue(value);
        if (!isFiniteValue(value)) throw GivenUp{};
        return value;
    }
    // The one flag test: gives the step up if a fault flag is raised.
    void settle() {
        if (faultFlagRaised()) throw GivenUp{};
    }
};

// The run with every check, after the flags are forgotten. Out of line: beside the
// first run, the compiler could take a value that run computed instead of computing it
// again, and its flags, just forgotten, would not be raised for the check that reports
// them (a division by zero would be reported as an overflow).
template <typename Step>
[[gnu::noinline]] auto runWithEveryCheck(Step& step) {
    forgetFaultFlags();
    CheckEveryPoint everyPoint;
    return step(everyPoint);
}

// Runs `step(checks)` with the checks at its end; on a fault, runs it again with every
// check, which raises the fault where it arises.
template <typename Step>
auto runCheckedStep(Step&& step) {
    try {
        CheckAtTheEnd atTheEnd;
        auto result = step(atTheEnd);
        atTheEnd.settle();
        return result;
    } catch (const CheckAtTheEnd::GivenUp&) {
        return runWithEveryCheck(step);
    }
}

}  // namespace rectifier
