#pragma once
// What a Monte Carlo batch hands back instead of its samples, and how the parts merge:
// per figure the count, extremes, mean and sum of squared deviations (merged by Chan's
// formula), a histogram for the percentiles and the worst sample with its parameters;
// the samples that failed; the samples within each limit. Merged in the order of the
// batches, the result has the same bits however the batches were spread.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "study/quantile_sketch.hpp"
#include "study/study_figures.hpp"

namespace rectifier::study {

struct Sample {
    std::uint64_t index = 0;  // in the whole study, from 0
    Deviation deviation{};
};

struct WorstSample {
    Sample sample{};
    Single value = 0;
};

struct FigureStatistics {
    std::uint64_t count = 0;
    Single minimum = 0;
    Single maximum = 0;
    double mean = 0;
    double squaredDeviations = 0;        // the sum of (x − mean)²
    std::optional<WorstSample> worst{};  // the earliest of the worst
    QuantileSketch histogram{};
};

// A limit a figure must keep: at least (trough_voltage >= 14.3) or at most the bound.
struct Limit {
    Figure figure{};
    bool atLeast = true;
    Single bound = 0;
};

bool meets(const Limit& limit, Single value);

// The statistics of the samples from `firstSample` on, `sampleCount` of them.
struct PartialStatistics {
    std::uint64_t firstSample = 0;
    std::uint64_t sampleCount = 0;
    std::array<FigureStatistics, figureCount> figures{};
    std::uint64_t failures = 0;  // no cut-off angle, or a fault of the arithmetic
    std::optional<Sample> firstFailure{};
    std::vector<std::uint64_t> withinLimit{};  // a count a limit, failures not among them
};

// Folds the samples that follow `into`'s into it.
void mergeFollowing(PartialStatistics& into, const PartialStatistics& next);

inline constexpr std::array<std::uint64_t, 5> percentileLevels = {1, 5, 50, 95, 99};

struct FigureSummary {
    std::uint64_t count = 0;  // the samples with figures
    Single minimum = 0;
    Single maximum = 0;
    Single mean = 0;
    Single standardDeviation = 0;                               // of the samples (n − 1)
    std::array<Single, percentileLevels.size()> percentiles{};  // the nearest rank's, to a bin
    std::optional<WorstSample> worst{};
};

// Nearest rank: the ⌈p · n ÷ 100⌉-th smallest of n values, the first at least.
std::uint64_t percentileRank(std::uint64_t percent, std::uint64_t count);

FigureSummary summaryOf(const FigureStatistics& statistics);

}  // namespace rectifier::study
