#pragma once
// The text of a printed number: a sign position and at most 7 significant digits,
// in fixed-point form or, beyond 7 digits on either side of the point, exponent form.

#include <string>

#include "arith/numeric.hpp"

namespace rectifier {

// The sign position and body of `value` (finite), without the trailing blank of a
// printed item: " 0", " .5", "-3", " 1.234568E+07".
std::string formatSingle(Single value);

}  // namespace rectifier
