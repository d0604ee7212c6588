#include "engine/study_simulation.hpp"

#include <cmath>
#include <deque>
#include <limits>
#include <memory>

#include "arith/runtime_error.hpp"
#include "engine/design_simulation.hpp"
#include "fast/fast_cutoff_solver.hpp"

namespace rectifier::engine {

namespace {

using study::Figure;
using study::indexOf;

std::optional<Single> heldFigure(double value) {
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<Single>::max()) return std::nullopt;
    return static_cast<Single>(value);
}

// A sample under way: its closed-form figures and its child, or neither where it failed
// before a child was started.
struct PendingSample {
    study::Sample sample;
    std::optional<study::FigureValues> closedForm;
    std::unique_ptr<PendingSimulation> simulation;
};

class SimulatedSamples {
public:
    SimulatedSamples(const SimulationRequest& design, const study::BuiltSupply& supply,
                     const study::MonteCarloPlan& plan, std::uint64_t firstBatch, int jobs)
        : design_(design), supply_(supply), plan_(plan), jobs_(static_cast<std::size_t>(std::max(jobs, 1))) {
        merged_ = study::emptyStatistics(plan);
        merged_.firstSample = firstBatch * study::batchSize;
    }

    void run(std::uint64_t firstBatch, std::uint64_t batches) {
        for (std::uint64_t batch = firstBatch; batch < firstBatch + batches; ++batch) {
            open_.emplace_back(supply_, plan_, batch);
            // Its last sample may complete the batch, which is then merged and gone.
            for (bool last = false; !last;) {
                start(open_.back().nextSample().value());
                last = open_.back().allDrawn();
                if (pending_.size() >= jobs_) finishOldest();
            }
        }
        while (!pending_.empty()) finishOldest();
    }

    study::PartialStatistics result() { return std::move(merged_); }

private:
    void start(const study::Sample& sample) {
        PendingSample entry{.sample = sample,
                            .closedForm = study::figuresAt(supply_, sample.deviation, solver_),
                            .simulation = nullptr};
        if (entry.closedForm) {
            try {
                const SimulationRequest request = sampleSimulationRequest(design_, supply_, sample.deviation);
                for (;;) {
                    entry.simulation = std::make_unique<PendingSimulation>(request, folder_);
                    if (!entry.simulation->lackedProcesses() || pending_.empty()) break;
                    entry.simulation.reset();
                    finishOldest();  // its child ends, which leaves room for this one
                }
            } catch (const RuntimeError&) {
                entry.closedForm.reset();
            }
        }
        pending_.push_back(std::move(entry));
    }

    void finishOldest() {
        PendingSample oldest = std::move(pending_.front());
        pending_.pop_front();
        std::optional<study::FigureValues> values;
        if (oldest.simulation) {
            const std::optional<SimulationOutcome> outcome = oldest.simulation->finish();
            if (outcome && outcome->simulation) {
                values = simulatedFigures(supply_, oldest.sample, *oldest.closedForm, *outcome->simulation);
            }
        }
        // The oldest sample under way is of the oldest batch not yet complete.
        open_.front().add(oldest.sample, values);
        mergeComplete();
    }

    void mergeComplete() {
        while (!open_.empty() && open_.front().allDrawn() && open_.front().allAdded()) {
            study::mergeFollowing(merged_, std::move(open_.front()).finish());
            open_.pop_front();
        }
    }

    const SimulationRequest& design_;
    const study::BuiltSupply& supply_;
    const study::MonteCarloPlan& plan_;
    std::size_t jobs_;
    SimulationFolder folder_;
    FastCutoffSolver solver_;
    std::deque<study::BatchStatistics> open_;
    std::deque<PendingSample> pending_;
    study::PartialStatistics merged_;
};

}  // namespace

SimulationRequest sampleSimulationRequest(const SimulationRequest& design, const study::BuiltSupply& supply,
                                          const study::Deviation& deviation) {
    const study::DeviatedSupply deviated = study::deviatedSupply(supply, deviation);
    SimulationRequest request = design;
    request.design.input = deviated.input;
    request.design.constants = deviated.constants;
    request.design.result = deviated.result;
    request.mainsTolerance = 0;
    request.refine = false;
    return request;
}

std::optional<study::FigureValues> simulatedFigures(const study::BuiltSupply& supply, const study::Sample& sample,
                                                    study::FigureValues closedForm,
                                                    const DesignSimulation& simulation) {
    const SimulatedFigures& measured = simulation.figures;
    const double capacitors = supply.input.kind == RectifierKind::Doubler ? 2 : 1;
    const std::pair<Figure, double> figures[] = {
        {Figure::OutputVoltage, measured.outputVoltage},
        {Figure::TroughVoltage, simulation.troughVoltage},
        {Figure::Ripple, measured.ripplePeakToPeak},
        {Figure::CapacitorVoltage, simulation.highLineNoLoadVoltage / capacitors},
        {Figure::CapacitorRippleCurrent, measured.capacitorRippleCurrent},
        {Figure::DiodePeakCurrent, measured.diodePeakCurrent},
        {Figure::WindingCurrent, measured.windingCurrent},
        {Figure::SurgeCurrent, simulation.surgeCurrent},
    };
    for (const auto& [figure, value] : figures) {
        const std::optional<Single> held = heldFigure(value);
        if (!held) return std::nullopt;
        closedForm[indexOf(figure)] = *held;
    }
    try {
        resetArithmeticFaults();
        study::setRegulatorFigures(supply, sample.deviation[indexOf(study::Parameter::Load)], closedForm);
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
    return closedForm;
}

study::PartialStatistics simulatedMonteCarlo(const SimulationRequest& design, const study::BuiltSupply& supply,
                                             const study::MonteCarloPlan& plan, std::uint64_t firstBatch,
                                             std::uint64_t batches, int jobs) {
    SimulatedSamples samples(design, supply, plan, firstBatch, jobs);
    samples.run(firstBatch, batches);
    return samples.result();
}

}  // namespace rectifier::engine
