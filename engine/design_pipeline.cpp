#include "engine/design_pipeline.hpp"

#include <algorithm>

namespace rectifier::engine {

DesignPipeline::DesignPipeline(DesignExports& exports, std::size_t depth, WriteOut writeOut,
                               const SweepInterruptions& interruptions)
    : exports_(exports),
      depth_(std::max<std::size_t>(depth, 1)),
      writeOut_(std::move(writeOut)),
      interruptions_(interruptions) {}

void DesignPipeline::add(ComputedDesign design) {
    if (abandoned_) return;
    Entry entry{.design = std::move(design), .failures = {}, .simulation = nullptr, .asBuiltSimulation = nullptr};
    const std::optional<SimulationRequest> request = exports_.add(entry.design);
    const std::optional<SimulationRequest> asBuilt = exports_.addAsBuilt(entry.design);
    entry.failures = exports_.takeFailures();
    if (request) entry.simulation = startSimulation(*request);
    if (abandoned_) return;
    if (asBuilt) entry.asBuiltSimulation = startSimulation(*asBuilt);
    if (abandoned_) return;
    entries_.push_back(std::move(entry));
    if (entries_.size() >= depth_) writeOutOldest();
}

void DesignPipeline::finish() {
    while (!entries_.empty() && !abandoned_) writeOutOldest();
}

std::unique_ptr<PendingSimulation> DesignPipeline::startSimulation(const SimulationRequest& request) {
    for (;;) {
        auto simulation = std::make_unique<PendingSimulation>(request, exports_.simulationDirectory());
        if (!simulation->lackedProcesses() || !simulationsRunning()) return simulation;
        simulation.reset();
        writeOutOldest();  // its child ends, which leaves room for this one
        if (abandoned_) return nullptr;
    }
}

bool DesignPipeline::simulationsRunning() const {
    return std::any_of(entries_.begin(), entries_.end(), [](const Entry& entry) {
        return entry.simulation != nullptr || entry.asBuiltSimulation != nullptr;
    });
}

std::optional<SimulationOutcome> DesignPipeline::finishSimulation(PendingSimulation& simulation) {
    if (interruptions_.stopRequested && interruptions_.stopRequested()) return std::nullopt;
    try {
        return simulation.finish(interruptions_.childWait);
    } catch (...) {
        abandon();
        throw;
    }
}

void DesignPipeline::writeOutOldest() {
    Entry& oldest = entries_.front();
    if (oldest.simulation) {
        const std::optional<SimulationOutcome> outcome = finishSimulation(*oldest.simulation);
        if (!outcome) return abandon();
        exports_.recordSimulation(oldest.design, *outcome);
        oldest.failures += exports_.takeFailures();
    }
    if (oldest.asBuiltSimulation) {
        const std::optional<SimulationOutcome> outcome = finishSimulation(*oldest.asBuiltSimulation);
        if (!outcome) return abandon();
        exports_.recordAsBuiltSimulation(oldest.design, *outcome);
        oldest.failures += exports_.takeFailures();
    }
    const Entry entry = std::move(oldest);
    entries_.pop_front();
    writeOut_(entry.design, entry.failures);
}

void DesignPipeline::abandon() {
    abandoned_ = true;
    entries_.clear();  // each child still running is killed and reaped
}

}  // namespace rectifier::engine
