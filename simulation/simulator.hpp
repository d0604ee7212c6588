#pragma once
// Runs a netlist in ngspice through its shared library (libngspice), loaded when first
// needed, and reads the measurements back as numbers.

#include <optional>
#include <string>

#include "simulation/netlist.hpp"

namespace rectifier {

// The figures measured over the last cycles of the run.
struct SimulatedFigures {
    double outputVoltage = 0;        // average, volt
    double ripplePeakToPeak = 0;     // volt
    double diodePeakCurrent = 0;     // ampere, of D1
    double diodeAverageCurrent = 0;  // ampere
    double diodeRmsCurrent = 0;      // ampere
    double windingCurrent = 0;       // RMS, ampere
};

struct SimulationOutcome {
    std::optional<SimulatedFigures> figures;
    std::string error;  // why there are no figures: ngspice's own error lines, or what failed
};

// The file name of the ngspice shared library that simulateNetlist loads.
inline constexpr const char* ngspiceLibraryName = "libngspice.so.0";
// The environment variable that names another library to load instead, for tests and
// packagers (ignored in a process running with raised privileges).
inline constexpr const char* ngspiceLibraryVariable = "RECTIFIER_NGSPICE_LIBRARY";

// Why the simulator cannot run: the program was built without ngspice's header, or
// the library cannot be loaded. Empty when it can.
std::string simulatorUnavailableReason();

// Runs the netlist and takes its measurements. The floating-point environment of the
// design arithmetic is the same after the call as before it.
SimulationOutcome simulateNetlist(const Netlist& netlist);

}  // namespace rectifier
