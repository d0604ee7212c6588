// A step checked once at its end raises what the same step checked at every point
// raises, where it raises it.

#include "arith/step_checks.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>

#include "arith/runtime_error.hpp"

namespace rectifier {
namespace {

// The error and the place of a fault, or the value's bits.
struct Outcome {
    std::optional<ErrorNumber> number;
    FaultLocation location;
    std::uint32_t bits = 0;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

template <typename Run>
Outcome outcomeOf(Run run) {
    try {
        return {std::nullopt, FaultLocation{}, std::bit_cast<std::uint32_t>(run())};
    } catch (const RuntimeError& error) {
        resetArithmeticFaults();
        return {error.number(), error.location(), 0};
    }
}

struct Inputs {
    Single first;
    Single divisor;
    Single scale;
};

// Three formulas: a fault may arise in any one; in the middle one its infinity is
// turned back into a finite value by the last, so only the flags tell of it.
template <typename Checks>
Single threeFormulas(const Inputs& in, Checks& checks) {
    const Single a = checks.assign(Extended{in.first} * in.scale);
    const Single b = checks.assign(1 / (Extended{a} / in.divisor) + 1);
    checks.settle();
    const Extended bound = checks.checked(Extended{b} * in.scale);
    return checks.assign(bound * in.scale);
}

// A fault in the first formula, which gives the step up at once: the run with every
// check must compute that formula again, its flag raised again, and not take the value
// of the first run (this file is optimised in every build, so that it would).
template <typename Checks>
Single divisionFirst(const Inputs& in, Checks& checks) {
    const Single a = checks.assign(Extended{in.first} / in.divisor);
    return checks.assign(Extended{a} * in.scale);
}

// What `formulas` give for `in` checked at every point, and run as a checked step.
struct Outcomes {
    Outcome everyPoint;
    Outcome step;
};
template <typename Formulas>
Outcomes outcomesOf(Formulas formulas, const Inputs& in) {
    resetArithmeticFaults();
    const Outcome everyPoint = outcomeOf([&] {
        CheckEveryPoint checks;
        return formulas(in, checks);
    });
    const Outcome step = outcomeOf([&] { return runCheckedStep([&](auto& checks) { return formulas(in, checks); }); });
    return {everyPoint, step};
}

TEST(StepChecks, RaiseTheFaultOfEveryPointChecksWhereItArises) {
    const Inputs cases[] = {
        {2, 4, 3},           // no fault
        {2, 0, 3},           // division by zero, its result made finite again
        {3E38f, 4, 3E38f},   // the first value beyond the Single range
        {0, 0, 1},           // zero over zero: invalid
        {1, 1E-30f, 1E30f},  // the last value beyond the Single range
    };
    for (const Inputs& in : cases) {
        const auto [expected, found] =
            outcomesOf([](const Inputs& values, auto& checks) { return threeFormulas(values, checks); }, in);
        EXPECT_EQ(found, expected) << in.first << " " << in.divisor << " " << in.scale;
        EXPECT_EQ(expected.number.has_value(), &in != &cases[0]) << "each case but the first faults";
    }
}

TEST(StepChecks, ComputeAFirstFormulaAgainThatGaveTheStepUp) {
    for (const Inputs& in : {Inputs{1, 0, 2}, Inputs{1, 4, 2}}) {
        const auto [expected, found] =
            outcomesOf([](const Inputs& values, auto& checks) { return divisionFirst(values, checks); }, in);
        EXPECT_EQ(found, expected) << in.first << " " << in.divisor;
        EXPECT_EQ(expected.number == ErrorNumber::DivisionByZero, in.divisor == 0) << in.divisor;
    }
}

}  // namespace
}  // namespace rectifier
