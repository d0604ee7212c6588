#pragma once
// tan(i/256) for i = 0 to 287 (up to 1.121 radians) in double-double, the nodes of
// the fast tangent (fast/fast_tangent.hpp).

#include <array>

#include "arith/wide_arithmetic.hpp"

namespace rectifier::fast {

using DoubleDouble = elementary::Wide<double>;

constexpr int tangentTableSize = 288;
constexpr double tangentTableStep = 1.0 / 256;

extern const std::array<DoubleDouble, tangentTableSize> tangentTable;

}  // namespace rectifier::fast
