#include "arith/numeric.hpp"

#include "arith/power.hpp"
#include "arith/runtime_error.hpp"

// The exception flags are read and cleared by the functions of this file. GCC and
// clang do not model the floating-point environment (no FENV_ACCESS): they treat an
// operation on long double as a pure computation that may be scheduled anywhere its
// operands are available, even past the flag read that follows it, once
// `checkedSingle` is inlined (link-time optimisation does it across files). So every
// read of the flags for a value is preceded by Format::evaluated(value), which makes
// the value computed by then, with all its flags raised. The software format keeps its
// flags in memory, which the compiler does order.

namespace rectifier {

namespace {

using Format = ExtendedFormat<Extended>;

// Clears every flag and raises `number` at `where`: a fault that the line input
// catches must not leave its flags behind for the next formula.
[[noreturn]] void raiseFault(ErrorNumber number, const SourceLocation& where) {
    Format::clearFaults();
    raiseRuntimeError(number, where);
}

// Raises the fault of the evaluation that produced `value`: division by zero (11)
// when that flag is up, Overflow (6) for an invalid operation, an Extended overflow
// or a value that is not finite. The flags cannot tell which fault came first; a
// division by zero is reported before the invalid operation that its infinity causes.
void raisePendingFault(Extended value, const SourceLocation& where) {
    Format::evaluated(value);
    const unsigned raised = Format::raisedFaults();
    if (raised == 0 && Format::isFinite(value)) {
        return;
    }
    raiseFault((raised & Format::divisionByZeroFlag) != 0 ? ErrorNumber::DivisionByZero : ErrorNumber::Overflow, where);
}

bool isInteger(Extended x) { return Format::floor(x) == x; }

}  // namespace

Single checkedSingle(Extended value, SourceLocation where) {
    raisePendingFault(value, where);
    if (!isAssignableValue(value)) {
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

void resetArithmeticFaults() { Format::installEnvironment(); }

bool faultFlagRaised() { return Format::raisedFaults() != 0; }

void clearFaultFlags() { Format::clearFaults(); }

Extended integerPart(Extended x) { return Format::floor(x); }

Extended signOf(Extended x) {
    if (x < 0) {
        return -1;
    }
    if (x > 0) {
        return 1;
    }
    return x;
}

Extended absoluteValue(Extended x) { return Format::absolute(x); }

Extended squareRoot(Extended x, SourceLocation where) {
    raisePendingFault(x, where);
    if (x < 0) {
        raiseFault(ErrorNumber::IllegalFunctionCall, where);
    }
    return Format::squareRoot(x);
}

Extended power(Extended base, Extended exponent, SourceLocation where) {
    // Outside the domain (a negative base with a fractional exponent) or at the pole
    // (zero to a negative power): Illegal function call, as for any elementary function.
    // Non-finite operands are left to the flags of their own evaluation.
    const bool finite = Format::isFinite(base) && Format::isFinite(exponent);
    if (finite && ((base < 0 && !isInteger(exponent)) || (base == 0 && exponent < 0))) {
        raiseFault(ErrorNumber::IllegalFunctionCall, where);
    }
    return elementary::power(base, exponent);
}

}  // namespace rectifier
