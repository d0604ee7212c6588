#pragma once
// Where a design leaves the method's assumptions or misses what it is for: one sentence
// each, saying what to change, for text after the figures and JSON's `warnings`.

#include <string>
#include <vector>

#include "engine/sweep.hpp"

namespace rectifier::engine {

// The method assumes a small ripple; above this many percent its figures lose their footing.
inline constexpr Single rippleWarningPercent = 20;

// The warnings of a computed design or check: a large ripple, no cut-off angle, a
// regulator without headroom, a catalogue transformer that does not deliver.
std::vector<std::string> methodWarnings(const ComputedDesign& design);

}  // namespace rectifier::engine
