#pragma once
// The numeric model: every kept number is a Single; every expression is evaluated
// in Extended (the x87 80-bit format: the hardware's long double on x86, the
// software SoftExtended with the same bits elsewhere or when RECTIFIER_SOFT_EXTENDED
// is set) and rounded to Single only where it is assigned to a named quantity or
// handed to the console.
//
// Faults are detected at the checked points below (assignment, checked partial
// results, square root), from the value and the floating-point exception flags
// that the evaluation since the last checked point has raised. Underflow to a
// denormal or zero is never a fault.
//
// A formula is evaluated in Extended only if its operations are: widen the first
// Single operand of each (`Extended{a} * b`), since float * float is evaluated, and
// rounded, in float.

#include <limits>
#include <optional>

#include "arith/extended_format.hpp"
#include "arith/source_location.hpp"

namespace rectifier {

using Single = float;

#if RECTIFIER_SOFT_EXTENDED
using Extended = SoftExtended;
#else
#ifndef RECTIFIER_HAVE_X87_EXTENDED
#error "long double is not the x87 format here: build with RECTIFIER_SOFT_EXTENDED=1"
#endif
using Extended = long double;
#endif

static_assert(std::numeric_limits<Single>::is_iec559 && std::numeric_limits<Single>::digits == 24,
              "Single must be IEEE 754 single precision");

// Rounds an Extended value to Single as an assignment does. Raises Division by zero
// (11) or Overflow (6) for a fault of the evaluation, and Overflow for a value beyond
// the Single range. Underflow to a denormal or zero is silent.
Single checkedSingle(Extended value, SourceLocation where = SourceLocation::current());

// Checks an Extended partial result that is used without being assigned (a bound in
// a comparison) for the faults of its evaluation; returns it unchanged.
Extended checked(Extended value, SourceLocation where = SourceLocation::current());

// Installs the floating-point environment of the model (round to nearest in the full
// 64-bit significand of Extended, no trap enabled: faults are found from the flags) and
// forgets every exception flag. Start-up calls it first; the reply conversion calls it
// to forget the flags of its own work, which is not a formula.
void resetArithmeticFaults();

// The midpoint between the largest Single and 2^128: the smallest magnitude that
// rounds (to nearest, ties to even) beyond the Single range.
inline constexpr Extended singleOverflowBound =
    ExtendedFormat<Extended>::fromParts(false, 0xffffff8000000000, 127 - 63);

// Whether checkedSingle would take a value, the flags aside. Inline: it reads no
// flag, only the value.
inline bool isAssignableValue(Extended value) {
    return ExtendedFormat<Extended>::absolute(value) < singleOverflowBound;
}

// How a formula checks what it assigns, for the formulas written once for either
// check. At every assignment, from the flags and the value: the method as written.
struct CheckAtEveryAssignment {
    static Single single(Extended value, SourceLocation where = SourceLocation::current()) {
        return checkedSingle(value, where);
    }
    static Extended partial(Extended value, SourceLocation where = SourceLocation::current()) {
        return checked(value, where);
    }
    static Extended root(Extended x, SourceLocation where = SourceLocation::current());
};

// What a check of the value alone throws when the value shows a fault.
struct FaultFound {};

// From the value alone: the flags are left for one read when a whole row or design is
// done. A value that shows a fault throws FaultFound; so a fault of either kind is
// found before anything is used, and the formulas are then run again with
// CheckAtEveryAssignment to raise it where it arises. Each value is made computed at
// its assignment, so that the one read of the flags comes after all of them.
struct CheckValuesOnly {
    static Single single(Extended value, SourceLocation = {}) {
        ExtendedFormat<Extended>::evaluated(value);
        if (!isAssignableValue(value)) throw FaultFound{};
        return static_cast<Single>(value);
    }
    static Extended partial(Extended value, SourceLocation = {}) {
        ExtendedFormat<Extended>::evaluated(value);
        if (!ExtendedFormat<Extended>::isFinite(value)) throw FaultFound{};
        return value;
    }
    static Extended root(Extended x, SourceLocation = {}) {
        ExtendedFormat<Extended>::evaluated(x);
        if (!(x >= 0) || !ExtendedFormat<Extended>::isFinite(x)) throw FaultFound{};
        return ExtendedFormat<Extended>::squareRoot(x);
    }
};

// Whether a fault flag is up: what the evaluations since the last check or reset raised.
bool faultFlagRaised();
// Forgets the fault flags: the formulas run after a check of the values alone start as
// they did, from a check or a reset.
void clearFaultFlags();

// Largest integer not greater than x, taken exactly from the Extended value.
Extended integerPart(Extended x);
// -1, +1, or the zero itself.
Extended signOf(Extended x);
Extended absoluteValue(Extended x);
// Raises Illegal function call (5) for a negative argument.
Extended squareRoot(Extended x, SourceLocation where = SourceLocation::current());

inline Extended CheckAtEveryAssignment::root(Extended x, SourceLocation where) { return squareRoot(x, where); }
// Within one unit in the last place of Extended (arith/trigonometry.cpp); the sine and
// tangent of a zero are that zero, the cosine is 1. They raise no fault themselves.
Extended sine(Extended radians);
Extended cosine(Extended radians);
Extended tangent(Extended radians);
// base to the power exponent, within one ulp (arith/power.hpp). Raises Illegal
// function call (5) for a negative base with a fractional exponent and for zero to a
// negative power.
Extended power(Extended base, Extended exponent, SourceLocation where = SourceLocation::current());

}  // namespace rectifier
