#include "engine/design_simulation.hpp"

#include <iterator>
#include <vector>

#include "arith/preserved_floating_point.hpp"

namespace rectifier::engine {

namespace {

const std::vector<std::string>& folderVariables() {
    static const std::vector<std::string> variables(std::begin(startupFolderVariables),
                                                    std::end(startupFolderVariables));
    return variables;
}

SimulationOutcome failed(std::string error) { return {.simulation = std::nullopt, .error = std::move(error)}; }

}  // namespace

SimulationFolder::SimulationFolder()
    : PrivateFolder("rectifier-simulation",
                    std::vector<std::string>(std::begin(emptyStartupFiles), std::end(emptyStartupFiles))) {}

std::string simulationUnavailableReason() {
    if (std::string whyNot = simulatorUnavailableReason(); !whyNot.empty()) return whyNot;
    return SimulationFolder().failure();
}

PendingSimulation::PendingSimulation(const SimulationRequest& request, const SimulationFolder& folder,
                                     platform::ChildLimits limits)
    : limits_(limits),
      run_(std::make_unique<platform::ChildRun>([request] { return encodeOutcome(runDesignSimulation(request)); },
                                                folder, folderVariables(), limits)) {}

std::optional<SimulationOutcome> PendingSimulation::finish(const platform::ChildWait& wait) {
    // Reading the figures back rounds (an inexact flag), which the design arithmetic
    // of the caller must not see.
    const PreservedFloatingPoint callers;
    const platform::ChildEnd end = run_->finish(wait);
    if (end.kind == platform::ChildEnd::Kind::Abandoned) return std::nullopt;
    if (end.kind == platform::ChildEnd::Kind::Answered) return decodeOutcome(end.answer);
    return failed(platform::endText(end, limits_, "the simulation"));
}

std::optional<SimulationOutcome> simulateDesign(const SimulationRequest& request, const SimulationFolder& folder,
                                                const platform::ChildWait& wait) {
    return PendingSimulation(request, folder).finish(wait);
}

}  // namespace rectifier::engine
