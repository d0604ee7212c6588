#pragma once
// The load characteristic: the user types load currents, and each permitted one
// gets a row with the rectified voltage at that current, until 999 is typed.

#include "console/text_console.hpp"
#include "design/load_point.hpp"

namespace rectifier {

// The opening text and header, then one row per permitted current, its angle found by
// `solver`; returns when 999 is typed. Reads the design and changes none of it.
void runLoadCharacteristic(TextConsole& console, const DesignInput& input, const CircuitCoefficients& coefficients,
                           const DesignResult& result, CutoffSolver& solver);

}  // namespace rectifier
