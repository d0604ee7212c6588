// The simulator of a build without ngspice's header (libngspice0-dev).

#include "simulation/simulator.hpp"

namespace rectifier {

std::string simulatorUnavailableReason() {
    return "this build of rectifier has no ngspice support (built without libngspice0-dev)";
}

SimulationOutcome runDesignSimulation(const SimulationRequest&) {
    return {.simulation = std::nullopt, .error = simulatorUnavailableReason()};
}

}  // namespace rectifier
