#pragma once
// A plain SPICE netlist of one computed design: the secondary as a sine source of RMS
// voltage U2 behind the winding resistance r_tr, the circuit's diodes, the filter
// capacitor C (two for the doubler), the load U0 / I0, a transient run long enough to
// reach the steady state, and measurements over its last cycles.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "design/constants.hpp"
#include "design/design_types.hpp"
#include "simulation/bench_parts.hpp"

namespace rectifier {

// A design as the netlist draws it, with the constants (supply frequency, diode drop)
// it was computed for.
struct SimulationCase {
    DesignInput input;
    DesignResult result;
    DesignConstants constants{};
    std::string title{};         // the netlist's first line, e.g. the design's name
    BenchParts parts{};          // the diode, the leakage inductance, the capacitor's ESR and tolerance
    Single negativeCurrent = 0;  // ± supply: the negative rail's load, ampere; 0: the positive rail's
};

// What a run changes of the design's own conditions: the mains (the secondary's
// voltage in proportion), the load, and the start.
struct RunConditions {
    double mainsFactor = 1;                // 1 - t at low mains, 1 + t at high mains
    double loadFraction = 1;               // of the rated current I0, drawn by the load resistance
    bool switchOn = false;                 // the capacitors empty, no current and the source at its crest at t = 0
    std::optional<double> startVoltage{};  // the output the capacitors start at, else U0
    std::vector<double> startState{};      // or each capacitor's voltage (a run's end state)
    double capacitanceFactor = 1;          // of C: 1 - tolerance for the lowest capacitor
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
inline constexpr const char* capacitorRippleCurrent = "capacitor_ripple_current";
}  // namespace measurement

// A measurement of the run: `kind` (AVG, PP, MAX, RMS) of `vector` over a window.
struct Measurement {
    const char* name;
    const char* kind;
    std::string vector;
};

// A capacitor's node whose voltage, less that of `reference`, is the capacitor's own:
// the state a run starts from (.ic sets the node; the reference is at 0 V then).
struct StateNode {
    std::string node;
    std::string reference;
};

struct Netlist {
    std::vector<std::string> circuit;       // title, comments, elements, .model, and last .ic
    std::string analysis;                   // the .tran line of the fixed run a file holds
    std::vector<Measurement> measurements;  // in the order of SimulatedFigures
    double frequency = 0;                   // of the supply, hertz
    std::string outputVector;               // the output voltage, V(out) or V(vout)
    bool fromInitialConditions = false;     // the run starts from .ic alone (uic), at switch-on
    std::vector<StateNode> stateNodes;      // C1's, and C2's (neg) for the doubler
    std::vector<double> startState;         // their voltages at the start, as .ic gives them

    // The whole netlist as a file holds it: circuit, .tran, the .meas lines over the
    // last measured cycles, .end, LF line ends.
    std::string text() const;
};

// ".ic V(out)=12 ...": the nodes at the voltages.
std::string initialConditionsLine(const std::vector<StateNode>& nodes, const std::vector<double>& volts);

// "tran NAME KIND VECTOR FROM=from TO=to": a measurement as a .meas line or command holds it.
std::string measurementLine(const Measurement& measurement, double from, double to);

// A design that no netlist can draw: no diode model fitted to the method goes through
// its operating point.
class NetlistError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raises NetlistError for a design it cannot draw.
Netlist netlistOf(const SimulationCase& design, const RunConditions& conditions = {});

}  // namespace rectifier
