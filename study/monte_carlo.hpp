#pragma once
// A Monte Carlo study of a built supply: batches of samples drawn from the spreads, each
// batch reduced to its statistics, merged in the batches' order.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "study/sampling.hpp"
#include "study/statistics.hpp"

namespace rectifier::study {

struct MonteCarloPlan {
    Spreads spreads{};
    std::vector<Limit> limits{};
    std::uint64_t samples = 0;
    std::uint64_t seed = 0;
};

// The empty statistics before the first batch.
PartialStatistics emptyStatistics(const MonteCarloPlan& plan);

// The statistics of batch `batch` of a study, its samples drawn one at a time and their
// figures, found by whatever means (the closed form, a simulator), added in the samples'
// order: the order that gives the statistics their bits.
class BatchStatistics {
public:
    BatchStatistics(const BuiltSupply& supply, const MonteCarloPlan& plan, std::uint64_t batch);
    ~BatchStatistics();
    BatchStatistics(BatchStatistics&&) noexcept = default;
    // The batch's next sample, or none when all are drawn.
    std::optional<Sample> nextSample();
    // The figures of the next sample not yet added; nothing: it failed.
    void add(const Sample& sample, const std::optional<FigureValues>& values);
    bool allDrawn() const { return drawn_ == statistics_.sampleCount; }
    bool allAdded() const { return added_ == statistics_.sampleCount; }
    PartialStatistics finish() &&;

private:
    struct Figures;
    const MonteCarloPlan& plan_;
    PartialStatistics statistics_;
    SampleStream stream_;
    std::unique_ptr<Figures> figures_;
    std::array<bool, figureCount> studied_{};
    std::uint64_t drawn_ = 0;
    std::uint64_t added_ = 0;
};

// The statistics of batch `batch` (0 to batchCount(plan.samples) − 1).
PartialStatistics runBatch(const BuiltSupply& supply, const MonteCarloPlan& plan, std::uint64_t batch,
                           CutoffSolver& solver);

using SolverFactory = std::function<std::unique_ptr<CutoffSolver>()>;

// Every batch, `threads` at a time, each thread with a solver of its own; merged in order
// as they are done, so that no more than a few batches a thread wait in memory.
PartialStatistics runMonteCarlo(const BuiltSupply& supply, const MonteCarloPlan& plan, unsigned threads,
                                const SolverFactory& newSolver);

}  // namespace rectifier::study
