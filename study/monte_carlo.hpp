#pragma once
// A Monte Carlo study of a built supply: batches of samples drawn from the spreads, each
// batch reduced to its statistics, merged in the batches' order.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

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

// The statistics of batch `batch` (0 to batchCount(plan.samples) − 1).
PartialStatistics runBatch(const BuiltSupply& supply, const MonteCarloPlan& plan, std::uint64_t batch,
                           CutoffSolver& solver);

using SolverFactory = std::function<std::unique_ptr<CutoffSolver>()>;

// Every batch, `threads` at a time, each thread with a solver of its own; merged in order
// as they are done, so that no more than a few batches a thread wait in memory.
PartialStatistics runMonteCarlo(const BuiltSupply& supply, const MonteCarloPlan& plan, unsigned threads,
                                const SolverFactory& newSolver);

}  // namespace rectifier::study
