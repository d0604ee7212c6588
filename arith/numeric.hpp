#pragma once
// The numeric model: every kept number is a Single; every expression is evaluated
// in Extended (the x87 80-bit format) and rounded to Single only where it is
// assigned to a named quantity or handed to the console.
//
// Faults are detected at the checked points below (assignment, checked partial
// results, square root), from the value and the floating-point exception flags
// that the evaluation since the last checked point has raised.

#include <limits>
#include <source_location>

namespace rectifier {

using Single = float;
using Extended = long double;

static_assert(std::numeric_limits<Single>::is_iec559 && std::numeric_limits<Single>::digits == 24,
              "Single must be IEEE 754 single precision");
static_assert(std::numeric_limits<Extended>::digits == 64,
              "Extended must be the x87 double-extended format with a 64-bit significand");

// Rounds an Extended value to Single as an assignment does. Raises Division by zero
// (11) or Overflow (6) for a fault of the evaluation, and Overflow for a value beyond
// the Single range. Underflow to a denormal or zero is silent.
Single assign(Extended value, std::source_location where = std::source_location::current());

// Checks an Extended partial result that is used without being assigned (a bound in
// a comparison) for the faults of its evaluation; returns it unchanged.
Extended checked(Extended value, std::source_location where = std::source_location::current());

// Forgets exception flags raised by work that is not a formula (reply conversion).
void resetArithmeticFaults();

// Largest integer not greater than x, taken exactly from the Extended value.
Extended integerPart(Extended x);
// -1, +1, or the zero itself.
Extended signOf(Extended x);
Extended absoluteValue(Extended x);
// Raises Illegal function call (5) for a negative argument.
Extended squareRoot(Extended x, std::source_location where = std::source_location::current());
Extended sine(Extended radians);
Extended cosine(Extended radians);
Extended tangent(Extended radians);
Extended power(Extended base, Extended exponent);

}  // namespace rectifier
