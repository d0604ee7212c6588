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

// The simulated figures held to the method's ratings: the diodes' currents, the
// winding's, the capacitor's ripple current and voltage, the switch-on surge and the
// permitted ripple.
inline constexpr const char* ratedFigureKeys[] = {
    "simulated_ripple_peak_to_peak", "simulated_diode_peak_current", "simulated_diode_average_current",
    "simulated_diode_rms_current",   "simulated_winding_current",    "simulated_capacitor_ripple_current",
    "simulated_surge_current",       "simulated_high_line_no_load_voltage"};

// The warnings of a simulated design: none without a simulation. `refined`: --refine
// ran, so the sentence does not point to it.
std::vector<std::string> simulationWarnings(const ComputedDesign& design, bool refined);

}  // namespace rectifier::engine
