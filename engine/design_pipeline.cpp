#include "engine/design_pipeline.hpp"

#include <algorithm>

namespace rectifier::engine {

DesignPipeline::DesignPipeline(DesignExports& exports, std::size_t depth, WriteOut writeOut)
    : exports_(exports), depth_(std::max<std::size_t>(depth, 1)), writeOut_(std::move(writeOut)) {}

void DesignPipeline::add(ComputedDesign design) {
    Entry entry{.design = std::move(design), .failures = {}, .simulation = nullptr};
    const std::optional<SimulationRequest> request = exports_.add(entry.design);
    entry.failures = exports_.takeFailures();
    if (request) entry.simulation = std::make_unique<PendingSimulation>(*request, exports_.simulationDirectory());
    entries_.push_back(std::move(entry));
    if (entries_.size() >= depth_) writeOutOldest();
}

void DesignPipeline::finish() {
    while (!entries_.empty()) writeOutOldest();
}

void DesignPipeline::writeOutOldest() {
    Entry entry = std::move(entries_.front());
    entries_.pop_front();
    if (entry.simulation) {
        exports_.recordSimulation(entry.design, entry.simulation->finish());
        entry.failures += exports_.takeFailures();
    }
    writeOut_(entry.design, entry.failures);
}

}  // namespace rectifier::engine
