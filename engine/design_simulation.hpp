#pragma once
// A design's simulation in a child process of its own: simulation/'s run of the
// design there, its outcome sent back as bytes, and how the child ended told in the
// simulation's words.

#include <memory>
#include <optional>
#include <string>

#include "platform/process/child_run.hpp"
#include "simulation/simulator.hpp"

namespace rectifier::engine {

// A design may take designTimeLimit of processor time; a child that waits on
// something, using none, is ended at ten times that of wall time.
inline constexpr platform::ChildLimits simulationLimits{.processorTime = designTimeLimit,
                                                        .wallTime = 10 * designTimeLimit};

// The private folder the simulations run in: nothing in it but the simulator's
// start-up files, each empty.
class SimulationFolder : public platform::PrivateFolder {
public:
    SimulationFolder();
};

// Why no design can be simulated here: the simulator's library cannot be loaded, or
// the private folder the simulations run in cannot be made (told once, with its
// folder and reason, not for every design). Empty when they can.
std::string simulationUnavailableReason();

// A design's simulation under way in its child process.
class PendingSimulation {
public:
    PendingSimulation(const SimulationRequest& request, const SimulationFolder& folder,
                      platform::ChildLimits limits = simulationLimits);
    // Whether the child could not be started for lack of processes: it may be tried
    // again once another child has ended.
    bool lackedProcesses() const { return run_->lackedProcesses(); }
    // Waits for the child and reads its answer; nothing when the wait was given up or
    // the child was ended by what ends the program.
    std::optional<SimulationOutcome> finish(const platform::ChildWait& wait = {});

private:
    platform::ChildLimits limits_;
    std::unique_ptr<platform::ChildRun> run_;
};

// One design simulated in its child process, waited for.
std::optional<SimulationOutcome> simulateDesign(const SimulationRequest& request, const SimulationFolder& folder,
                                                const platform::ChildWait& wait = {});

}  // namespace rectifier::engine
