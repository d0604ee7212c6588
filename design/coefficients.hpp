#pragma once
// The circuit coefficient table.

#include "design/design_types.hpp"

namespace rectifier {

// The five coefficients of the circuit `kind` (codes 1 to 4, and the ± supply). The two irrational
// values are computed now from the Extended square root of 2 and assigned.
CircuitCoefficients selectCircuitCoefficients(RectifierKind kind);

}  // namespace rectifier
