#pragma once
// The tangent of a Single angle with the same bits as tangent() (arith/trigonometry.hpp),
// several times faster over the angles the cutoff-angle solver produces (2^-33 to
// 1.1170099 radians).
//
// tan θ is evaluated in double-double from a table of tan(i/256) and the series of the
// small remainder d = θ - i/256 (|d| <= 2^-9), combined by tan(a + d) = (tan a + tan d)
// ÷ (1 - tan a tan d); its error is below about 2^-100 of the value, and that of the
// reference's sum before its one rounding below 2^-80. Where the double-double value
// lies more than 2^-12 of an Extended ulp from every midpoint of two neighbouring
// Extended values, both round to the same one, and that is the result; nearer a
// midpoint (about one angle in 2,000) the reference itself is evaluated, so the result
// is the reference's even where that is not the correctly rounded tangent.

#include <optional>

#include "arith/numeric.hpp"

namespace rectifier {

Extended tangentOfSingle(Single radians);

namespace fast {

// The double-double path alone: nothing where θ is outside [2^-33, 1.12] or its value is
// too near a rounding boundary for the bits to be certain.
std::optional<Extended> quickTangent(Single radians);

}  // namespace fast
}  // namespace rectifier
