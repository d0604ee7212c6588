// The trigonometric functions of the numeric model, on the Extended of this build.

#include "arith/trigonometry.hpp"

#include "arith/numeric.hpp"

namespace rectifier {

Extended sine(Extended radians) { return elementary::sine(radians); }
Extended cosine(Extended radians) { return elementary::cosine(radians); }
Extended tangent(Extended radians) { return elementary::tangent(radians); }

}  // namespace rectifier
