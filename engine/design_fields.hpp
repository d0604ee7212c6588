#pragma once
// The fields of a computed design as the machine formats name them, in their order:
// one list for JSON and CSV alike.

#include <array>
#include <optional>
#include <string_view>
#include <variant>

#include "engine/sweep.hpp"

namespace rectifier::engine {

// A figure, a name, or nothing where the figure could not be computed.
using FieldValue = std::variant<std::monostate, Single, std::string_view>;

inline constexpr std::array<std::string_view, 32> designKeys = {
    "circuit", "core", "voltage", "current", "ripple", "frequency", "diode_drop", "flux_density",
    "mains_tolerance", "winding_resistance", "diode_resistance", "total_resistance", "param_a",
    "cutoff_angle", "cutoff_angle_degrees", "winding_voltage", "winding_current", "diode_peak_current",
    "diode_rms_current", "diode_average_current", "filter_capacitance", "no_load_voltage",
    "diode_reverse_voltage", "secondary_power", "capacitor_count", "capacitor_voltage",
    "capacitor_ripple_current", "ripple_peak_to_peak", "surge_current", "low_line_voltage",
    "high_line_no_load_voltage", "high_line_diode_reverse_voltage"};

// The first fields are the inputs of the design, which identify it.
inline constexpr std::size_t inputKeyCount = 9;

inline constexpr std::array<std::string_view, 3> loadKeys = {"current", "cutoff_angle", "voltage"};

// With --simulate, after the design's fields: what ngspice measured.
inline constexpr std::array<std::string_view, 10> simulationKeys = {
    "simulated_output_voltage",        "simulated_ripple_peak_to_peak",      "simulated_diode_peak_current",
    "simulated_diode_average_current", "simulated_diode_rms_current",        "simulated_winding_current",
    "simulated_capacitor_ripple_current", "simulated_surge_current",      "simulated_low_line_voltage",
    "simulated_high_line_no_load_voltage"};

// With --refine, after those: the design the simulation asks for and its simulated figures.
inline constexpr std::array<std::string_view, 9> refinementKeys = {
    "refined_winding_voltage",           "refined_filter_capacitance",
    "refined_no_load_voltage",           "refined_simulated_output_voltage",
    "refined_simulated_ripple_peak_to_peak", "refined_simulated_diode_peak_current",
    "refined_simulated_diode_rms_current",   "refined_simulated_winding_current",
    "refined_simulated_capacitor_ripple_current"};

std::array<FieldValue, designKeys.size()> designValues(const ComputedDesign& design);
std::array<FieldValue, loadKeys.size()> loadValues(const LoadRow& row);
// The simulated figures, each as the nearest Single; nothing where ngspice did not run.
std::array<FieldValue, simulationKeys.size()> simulationValues(const ComputedDesign& design);
// The refined design's figures; nothing where the refinement found none.
std::array<FieldValue, refinementKeys.size()> refinementValues(const ComputedDesign& design);
// The no-load voltage √2 · U2 ÷ kv of the refined winding voltage.
std::optional<Single> refinedNoLoadVoltage(const ComputedDesign& design);
// The error, or nothing.
FieldValue errorValue(const ComputedDesign& design);

}  // namespace rectifier::engine
