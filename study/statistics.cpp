#include "study/statistics.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace rectifier::study {

namespace {

void mergeFigure(FigureStatistics& into, const FigureStatistics& next, Figure figure) {
    if (next.count == 0) return;
    if (into.count == 0) {
        into = next;
        return;
    }
    const double a = static_cast<double>(into.count);
    const double b = static_cast<double>(next.count);
    const double n = a + b;
    const double delta = next.mean - into.mean;
    into.mean += delta * (b / n);
    into.squaredDeviations += next.squaredDeviations + delta * delta * (a * b / n);
    into.count += next.count;
    into.minimum = std::min(into.minimum, next.minimum);
    into.maximum = std::max(into.maximum, next.maximum);
    // The later part's worst replaces the earlier's only when strictly worse.
    if (next.worst && (!into.worst || isWorse(figure, next.worst->value, into.worst->value))) into.worst = next.worst;
    into.histogram.merge(next.histogram);
}

}  // namespace

bool meets(const Limit& limit, Single value) { return limit.atLeast ? value >= limit.bound : value <= limit.bound; }

void mergeFollowing(PartialStatistics& into, const PartialStatistics& next) {
    if (next.firstSample != into.firstSample + into.sampleCount || next.withinLimit.size() != into.withinLimit.size()) {
        throw std::invalid_argument("the statistics merged are not of the samples that follow");
    }
    into.sampleCount += next.sampleCount;
    for (std::size_t f = 0; f < figureCount; ++f) mergeFigure(into.figures[f], next.figures[f], static_cast<Figure>(f));
    into.failures += next.failures;
    if (!into.firstFailure) into.firstFailure = next.firstFailure;
    for (std::size_t k = 0; k < into.withinLimit.size(); ++k) into.withinLimit[k] += next.withinLimit[k];
}

std::uint64_t percentileRank(std::uint64_t percent, std::uint64_t count) {
    // In integers: a product in double would put 95 % of 1000 at 951 now and then.
    const std::uint64_t rank = count / 100 * percent + (count % 100 * percent + 99) / 100;
    return std::clamp<std::uint64_t>(rank, 1, count);
}

FigureSummary summaryOf(const FigureStatistics& statistics) {
    FigureSummary summary{.count = statistics.count, .worst = statistics.worst};
    if (statistics.count == 0) return summary;
    summary.minimum = statistics.minimum;
    summary.maximum = statistics.maximum;
    summary.mean = static_cast<Single>(statistics.mean);
    const double n = static_cast<double>(statistics.count);
    summary.standardDeviation =
        statistics.count > 1 ? static_cast<Single>(std::sqrt(statistics.squaredDeviations / (n - 1))) : 0;
    std::vector<std::uint64_t> ranks;
    for (const std::uint64_t level : percentileLevels) ranks.push_back(percentileRank(level, statistics.count));
    const std::vector<Single> values = statistics.histogram.valuesAtRanks(ranks);
    for (std::size_t k = 0; k < percentileLevels.size(); ++k) {
        summary.percentiles[k] = std::clamp(values[k], statistics.minimum, statistics.maximum);
    }
    return summary;
}

}  // namespace rectifier::study
