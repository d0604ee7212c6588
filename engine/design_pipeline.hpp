#pragma once
// The designs of a sweep on their way out: each one's simulation runs in a process of
// its own beside those of the designs after it, up to the depth given, and the designs
// leave in the sweep's order, each as soon as it and those before it are done.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/design_exports.hpp"

namespace rectifier::engine {

// What ends a sweep before its last design, as the front end sees it.
struct SweepInterruptions {
    // Asked before each design: true ends the sweep there (a signal that ends the
    // program has come, or the reader of the output has gone).
    std::function<bool()> stopRequested{};
    // What the wait for each simulation watches: given up, it ends the sweep too.
    platform::ChildWait childWait{};
};

class DesignPipeline {
public:
    // `writeOut` gets each design in order with the lines of its failures.
    using WriteOut = std::function<void(const ComputedDesign& design, const std::string& failures)>;

    DesignPipeline(DesignExports& exports, std::size_t depth, WriteOut writeOut,
                   const SweepInterruptions& interruptions = {});

    // The next design: its exports made, its simulation started; the oldest design
    // written out when the pipeline is full. A simulation that cannot start for lack
    // of processes starts once the oldest running one has ended.
    void add(ComputedDesign design);
    // Writes out every design still in the pipeline.
    void finish();
    // Whether the sweep was ended while simulations were in flight: their children
    // are ended at once, and neither their designs nor those after them are written.
    bool abandoned() const { return abandoned_; }

private:
    struct Entry {
        ComputedDesign design;
        std::string failures;
        std::unique_ptr<PendingSimulation> simulation;
        std::unique_ptr<PendingSimulation> asBuiltSimulation;  // of the supply as built, with --parts
    };
    std::unique_ptr<PendingSimulation> startSimulation(const SimulationRequest& request);
    // Its outcome, waited for; nothing when the sweep is to end.
    std::optional<SimulationOutcome> finishSimulation(PendingSimulation& simulation);
    bool simulationsRunning() const;
    void writeOutOldest();
    void abandon();

    DesignExports& exports_;
    std::size_t depth_;
    WriteOut writeOut_;
    const SweepInterruptions& interruptions_;
    std::deque<Entry> entries_;
    bool abandoned_ = false;
};

}  // namespace rectifier::engine
