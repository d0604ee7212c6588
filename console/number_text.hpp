#pragma once
// The text of a printed number: a sign position and at most 7 significant digits,
// in fixed-point form or, beyond 7 digits on either side of the point, exponent form.

#include <string>

#include "arith/numeric.hpp"

namespace rectifier {

// The sign position and body of `value` (finite), without the trailing blank of a
// printed item: " 0", " .5", "-3", " 1.234568E+07".
std::string formatSingle(Single value);

// The same text with the digits always taken from the C library's exact decimal
// expansion, as formatSingle takes them for the magnitudes its integer digits do not
// reach (below about 1E-24). For the tests that compare the two.
std::string formatSingleGenerally(Single value);

}  // namespace rectifier
