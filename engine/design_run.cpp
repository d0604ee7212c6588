#include "engine/design_run.hpp"

#include <algorithm>
#include <chrono>

#include "engine/design_exports.hpp"
#include "engine/design_pipeline.hpp"
#include "fast/fast_cutoff_solver.hpp"

namespace rectifier::engine {

namespace {

// When the designs written so far go out to the reader: at once after a simulated
// design (the next may keep the sweep waiting for its child), so that a long sweep
// shows its progress and a signal that ends it loses no finished design; after quick ones every few milliseconds, so
// that a fast sweep into a pipe is not slowed by a write per design.
class WriteOutPace {
public:
    bool due() {
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < interval) return false;
        last_ = now;
        return true;
    }

private:
    static constexpr std::chrono::milliseconds interval{10};
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// Every design of the sweep into `pipeline`, until `stopRequested` says so.
void addDesigns(const DesignRequest& sweep, DesignPipeline& pipeline, CutoffSolver& solver,
                const std::function<bool()>& stopRequested) {
    struct Stopped {};
    try {
        forEachDesignCase(sweep, [&](const DesignCase& designCase) {
            if ((stopRequested && stopRequested()) || pipeline.abandoned()) throw Stopped{};
            pipeline.add(computeStreamedDesignCase(designCase, sweep.loads, solver));
        });
    } catch (const Stopped&) {
        // The designs begun are still finished and written, the output closed as usual.
    }
}

}  // namespace

int writeDesigns(const DesignRequest& sweep, DesignWriter& writer, ByteOutput& output, std::ostream& errors,
                 OutputFiles& files, const SweepInterruptions& interruptions) {
    int status = 0;
    FastCutoffSolver solver;  // one serves the whole run
    DesignExports exports(sweep, errors, solver, files);
    WriteOutPace pace;
    DesignPipeline pipeline(
        exports, sweep.simulate ? static_cast<std::size_t>(simulationJobs(sweep)) : 1,
        [&](const ComputedDesign& design, const std::string& failures) {
            if (!design.error.empty()) status = 1;
            writer.write(design);
            if (sweep.simulate || pace.due() || !failures.empty()) output.flush();
            if (!failures.empty()) errors << failures;  // nothing to flush, design by design, otherwise
        },
        interruptions);
    addDesigns(sweep, pipeline, solver, interruptions.stopRequested);
    pipeline.finish();
    writer.finish();
    output.flush();
    return std::max(status, exports.finish());
}

}  // namespace rectifier::engine
