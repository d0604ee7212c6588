#pragma once
// Where the simulation and the method disagree enough for a designer to act on it:
// one sentence each, for the text after the simulation table and JSON's `warnings`.

#include <string>
#include <vector>

#include "engine/sweep.hpp"

namespace rectifier::engine {

// The simulated output more than this fraction of U0 away from U0 is worth a warning.
inline constexpr double outputWarningFraction = 0.05;
// So is a simulated figure more than this fraction above the method's rating for it.
inline constexpr double ratingWarningFraction = 0.05;

// The warnings of a simulated design: none without a simulation. `refined`: --refine
// ran, so the sentence does not point to it.
std::vector<std::string> simulationWarnings(const ComputedDesign& design, bool refined);

}  // namespace rectifier::engine
