#include "arith/numeric.hpp"

#include <cfenv>
#include <cmath>

#include "arith/runtime_error.hpp"

// The exception flags are read and cleared by the functions of this file. GCC and
// clang do not model the floating-point environment (no FENV_ACCESS): they treat an
// operation on long double as a pure computation that may be scheduled anywhere its
// operands are available. What they cannot do is evaluate a call's argument after the
// call has started. `assign`, `checked` and `squareRoot` are therefore defined here,
// out of line, and never inline in the header: the evaluation of the formula that is
// passed to them is complete, with all its flags raised, before they test the flags.
// Inlined, the formula's last operations could be moved past `fetestexcept` and their
// faults would be cleared unseen. (Link-time optimisation would undo this; the build
// does not use it.)

namespace rectifier {

namespace {

// The flags that make a fault; underflow, inexact and the x87 denormal flag do not.
constexpr int faultFlags = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;

// The midpoint between the largest Single and 2^128: the smallest magnitude that
// rounds (to nearest, ties to even) beyond the Single range.
constexpr Extended singleOverflowBound = 0x1.ffffffp127L;

// Clears every flag and raises `number` at `where`: a fault that the line input
// catches must not leave its flags behind for the next formula.
[[noreturn]] void raiseFault(ErrorNumber number, const SourceLocation& where) {
    std::feclearexcept(FE_ALL_EXCEPT);
    raiseRuntimeError(number, where);
}

// Raises the fault of the evaluation that produced `value`: division by zero (11)
// when that flag is up, Overflow (6) for an invalid operation, an Extended overflow
// or a value that is not finite. The flags cannot tell which fault came first; a
// division by zero is reported before the invalid operation that its infinity causes.
void raisePendingFault(Extended value, const SourceLocation& where) {
    const int raised = std::fetestexcept(faultFlags);
    if (raised == 0 && std::isfinite(value)) {
        return;
    }
    raiseFault((raised & FE_DIVBYZERO) != 0 ? ErrorNumber::DivisionByZero : ErrorNumber::Overflow,
               where);
}

bool isInteger(Extended x) { return std::floor(x) == x; }

}  // namespace

Single assign(Extended value, SourceLocation where) {
    raisePendingFault(value, where);
    if (std::fabs(value) >= singleOverflowBound) {
        raiseFault(ErrorNumber::Overflow, where);
    }
    // In range: no undefined conversion. What it may raise, inexact or underflow, is
    // no fault; no fault flag is up, so there is nothing to clear (clearing on every
    // assignment took a quarter of the time of a load row).
    return static_cast<Single>(value);
}

Extended checked(Extended value, SourceLocation where) {
    raisePendingFault(value, where);
    return value;
}

void resetArithmeticFaults() {
    // glibc's default environment on x86-64 is the model's: x87 control word 0x037F
    // (64-bit significand, round to nearest, every exception masked), SSE control
    // 0x1F80 (round to nearest, no flush to zero). Installing it clears all flags.
    std::fesetenv(FE_DFL_ENV);
}

Extended integerPart(Extended x) { return std::floor(x); }

Extended signOf(Extended x) {
    if (x < 0) {
        return -1;
    }
    if (x > 0) {
        return 1;
    }
    return x;
}

Extended absoluteValue(Extended x) { return std::fabs(x); }

Extended squareRoot(Extended x, SourceLocation where) {
    raisePendingFault(x, where);
    if (x < 0) {
        raiseFault(ErrorNumber::IllegalFunctionCall, where);
    }
    return std::sqrt(x);
}

Extended power(Extended base, Extended exponent, SourceLocation where) {
    // Outside the domain (a negative base with a fractional exponent) or at the pole
    // (zero to a negative power): Illegal function call, as for any elementary function.
    // Non-finite operands are left to the flags of their own evaluation.
    const bool finite = std::isfinite(base) && std::isfinite(exponent);
    if (finite && ((base < 0 && !isInteger(exponent)) || (base == 0 && exponent < 0))) {
        raiseFault(ErrorNumber::IllegalFunctionCall, where);
    }
    return std::pow(base, exponent);
}

}  // namespace rectifier
