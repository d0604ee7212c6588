// The simulator of a build without ngspice's header (libngspice0-dev).

#include "simulation/simulator.hpp"

namespace rectifier {

std::string simulatorUnavailableReason() {
    return "this build of rectifier has no ngspice support (built without libngspice0-dev)";
}

SimulationOutcome simulateNetlist(const Netlist&) { return {.figures = std::nullopt, .error = simulatorUnavailableReason()}; }

}  // namespace rectifier
