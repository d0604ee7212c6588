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

class DesignPipeline {
public:
    // `writeOut` gets each design in order with the lines of its failures.
    using WriteOut = std::function<void(const ComputedDesign& design, const std::string& failures)>;

    DesignPipeline(DesignExports& exports, std::size_t depth, WriteOut writeOut);

    // The next design: its exports made, its simulation started; the oldest design
    // written out when the pipeline is full.
    void add(ComputedDesign design);
    // Writes out every design still in the pipeline.
    void finish();

private:
    struct Entry {
        ComputedDesign design;
        std::string failures;
        std::unique_ptr<PendingSimulation> simulation;
    };
    void writeOutOldest();

    DesignExports& exports_;
    std::size_t depth_;
    WriteOut writeOut_;
    std::deque<Entry> entries_;
};

}  // namespace rectifier::engine
