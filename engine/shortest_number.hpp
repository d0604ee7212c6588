#pragma once
// Numbers for machines: the shortest decimal that reads back as the same Single.

#include <string>

#include "arith/numeric.hpp"

namespace rectifier::engine {

// "0.93246055", "1e-05", "50": never rounded for show.
std::string shortestText(Single value);
// The same appended to `text`, with no string of its own: what a writer of a million
// numbers calls.
void appendShortestText(std::string& text, Single value);

}  // namespace rectifier::engine

namespace rectifier::engine {

// A text of a finite `value` that reads back as it both as a typed number reply and
// as a plain decimal: the shortest one, or one with more digits where the reply's
// conversion (its exponent form is not correctly rounded everywhere) would take the
// shortest for a neighbour.
std::string readBackText(Single value);

}  // namespace rectifier::engine
