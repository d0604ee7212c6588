#pragma once
// A plain SPICE netlist of one computed design: the secondary as a sine source of RMS
// voltage U2 behind the winding resistance r_tr, the circuit's diodes, the filter
// capacitor C (two for the doubler), the load U0 / I0, a transient run long enough to
// reach the steady state, and measurements over its last cycles.

#include <string>
#include <vector>

#include "design/constants.hpp"
#include "design/design_types.hpp"

namespace rectifier {

// A design as the netlist draws it, with the constants (supply frequency, diode drop)
// it was computed for.
struct SimulationCase {
    DesignInput input;
    DesignResult result;
    DesignConstants constants{};
    std::string title{};  // the netlist's first line, e.g. the design's name
};

// The cycles of the supply simulated, the last ones measured, and the time step.
inline constexpr int simulatedCycles = 100;
inline constexpr int measuredCycles = 5;
inline constexpr int stepsPerCycle = 1000;

// The names of the measurements, as the netlist's .meas lines give them.
namespace measurement {
inline constexpr const char* outputVoltage = "output_voltage";
inline constexpr const char* ripplePeakToPeak = "ripple_peak_to_peak";
inline constexpr const char* diodePeakCurrent = "diode_peak_current";
inline constexpr const char* diodeAverageCurrent = "diode_average_current";
inline constexpr const char* diodeRmsCurrent = "diode_rms_current";
inline constexpr const char* windingCurrent = "winding_current";
}  // namespace measurement

struct Netlist {
    std::vector<std::string> circuit;       // title, comments, elements, .model, .tran
    std::vector<std::string> measurements;  // each "tran NAME ...", after ".meas "

    // The whole netlist as a file holds it: circuit, .meas lines, .end, LF line ends.
    std::string text() const;
};

Netlist netlistOf(const SimulationCase& design);

}  // namespace rectifier
