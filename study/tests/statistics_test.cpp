#include "study/statistics.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fast/fast_cutoff_solver.hpp"
#include "study/monte_carlo.hpp"
#include "study/sampling.hpp"
#include "study/statistics_bytes.hpp"
#include "study/tests/supplies.hpp"

namespace rectifier::study {
namespace {

TEST(Statistics, PercentileRanksAreTheNearestRanks) {
    struct Case {
        std::uint64_t percent, count, rank;
    };
    for (const Case c : {Case{95, 1000, 950}, Case{1, 1, 1}, Case{50, 3, 2}, Case{99, 1000000, 990000}, Case{1, 50, 1},
                         Case{99, 101, 100}, Case{5, 19, 1}, Case{5, 21, 2}}) {
        EXPECT_EQ(percentileRank(c.percent, c.count), c.rank) << c.percent << " of " << c.count;
    }
}

TEST(Statistics, TheHistogramMergesExactlyAndFindsRanksWithinABin) {
    std::vector<Single> values;
    for (int k = -500; k < 1500; ++k) values.push_back(static_cast<Single>(k) * 0.37f);
    QuantileSketch first;
    QuantileSketch second;
    QuantileSketch whole;
    for (std::size_t k = 0; k < values.size(); ++k) {
        (k % 3 == 0 ? first : second).add(values[k]);
        whole.add(values[k]);
    }
    first.merge(second);
    const std::vector<QuantileSketch::Bin> merged = first.bins();
    const std::vector<QuantileSketch::Bin> bins = whole.bins();
    ASSERT_EQ(merged.size(), bins.size());
    for (std::size_t k = 0; k < bins.size(); ++k) {
        EXPECT_EQ(merged[k].key, bins[k].key);
        EXPECT_EQ(merged[k].count, bins[k].count);
    }
    EXPECT_EQ(whole.count(), values.size());
    const std::vector<std::uint64_t> ranks = {1, 2, 499, 500, 501, 1000, 2000};
    const std::vector<Single> found = whole.valuesAtRanks(ranks);
    std::vector<Single> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t k = 0; k < ranks.size(); ++k) {
        const std::int32_t key = QuantileSketch::keyOf(sorted[ranks[k] - 1]);
        EXPECT_GE(found[k], QuantileSketch::lowestOf(key)) << ranks[k];
        EXPECT_LE(found[k], QuantileSketch::highestOf(key)) << ranks[k];
    }
    EXPECT_THROW(whole.valuesAtRanks({2001}), std::out_of_range);
    EXPECT_THROW(QuantileSketch::fromBins({{3, 1}, {2, 1}}), std::invalid_argument);
    EXPECT_THROW(QuantileSketch::fromBins({{3, 0}}), std::invalid_argument);
}

struct Study {
    BuiltSupply supply = builtSupply(RectifierKind::Bridge);
    MonteCarloPlan plan{.spreads = typicalSpreads(supply, Distribution::Normal),
                        .limits = {{Figure::TroughVoltage, true, 10.5f}, {Figure::CapacitorVoltage, false, 18}},
                        .samples = 3 * batchSize + 100,
                        .seed = 42};
    SolverFactory fast = [] { return std::make_unique<FastCutoffSolver>(); };
};

void expectSameBits(const PartialStatistics& a, const PartialStatistics& b) {
    EXPECT_EQ(a.sampleCount, b.sampleCount);
    EXPECT_EQ(a.failures, b.failures);
    EXPECT_EQ(a.withinLimit, b.withinLimit);
    for (std::size_t f = 0; f < figureCount; ++f) {
        const FigureStatistics& x = a.figures[f];
        const FigureStatistics& y = b.figures[f];
        EXPECT_EQ(x.count, y.count);
        EXPECT_EQ(x.minimum, y.minimum);
        EXPECT_EQ(x.maximum, y.maximum);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(x.mean), std::bit_cast<std::uint64_t>(y.mean));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(x.squaredDeviations), std::bit_cast<std::uint64_t>(y.squaredDeviations));
        EXPECT_EQ(x.worst->sample.index, y.worst->sample.index);
        const auto xBins = x.histogram.bins();
        const auto yBins = y.histogram.bins();
        ASSERT_EQ(xBins.size(), yBins.size());
        for (std::size_t k = 0; k < xBins.size(); ++k) {
            EXPECT_EQ(xBins[k].key, yBins[k].key);
            EXPECT_EQ(xBins[k].count, yBins[k].count);
        }
    }
}

TEST(MonteCarlo, TheSameBitsWithAnyNumberOfThreads) {
    const Study study;
    const PartialStatistics one = runMonteCarlo(study.supply, study.plan, 1, study.fast);
    expectSameBits(one, runMonteCarlo(study.supply, study.plan, 3, study.fast));
    expectSameBits(one, runMonteCarlo(study.supply, study.plan, 8, study.fast));
    MonteCarloPlan otherSeed = study.plan;
    otherSeed.seed = 43;
    EXPECT_NE(one.figures[0].mean, runMonteCarlo(study.supply, otherSeed, 2, study.fast).figures[0].mean);
}

// Against the same samples drawn again and reduced directly.
TEST(MonteCarlo, StatisticsOfTheSamplesThemselves) {
    const Study study;
    const PartialStatistics statistics = runMonteCarlo(study.supply, study.plan, 2, study.fast);
    std::array<std::vector<Single>, figureCount> columns;
    std::array<std::uint64_t, 2> within{};
    FastCutoffSolver solver;
    std::vector<Deviation> deviations;
    for (std::uint64_t batch = 0; batch < batchCount(study.plan.samples); ++batch) {
        SampleStream stream(study.plan.seed, batch);
        for (std::uint64_t k = 0; k < batchSize && deviations.size() < study.plan.samples; ++k) {
            deviations.push_back(drawDeviation(study.plan.spreads, stream));
            const FigureValues values = figuresAt(study.supply, deviations.back(), solver).value();
            for (std::size_t f = 0; f < figureCount; ++f) columns[f].push_back(values[f]);
            for (std::size_t l = 0; l < 2; ++l)
                within[l] += meets(study.plan.limits[l], values[indexOf(study.plan.limits[l].figure)]);
        }
    }
    EXPECT_EQ(statistics.failures, 0u);
    EXPECT_EQ(statistics.withinLimit, std::vector<std::uint64_t>(within.begin(), within.end()));
    EXPECT_GT(within[0], 0u);
    EXPECT_LT(within[0], study.plan.samples);
    for (std::size_t f = 0; f < figureCount; ++f) {
        SCOPED_TRACE(f);
        std::vector<Single> column = columns[f];
        const FigureSummary summary = summaryOf(statistics.figures[f]);
        double sum = 0;
        for (const Single x : column) sum += x;
        const double mean = sum / static_cast<double>(column.size());
        double squares = 0;
        for (const Single x : column) squares += (x - mean) * (x - mean);
        EXPECT_NEAR(summary.mean, mean, 1e-6 * std::abs(mean));
        EXPECT_NEAR(summary.standardDeviation, std::sqrt(squares / static_cast<double>(column.size() - 1)),
                    1e-5 * summary.standardDeviation);
        const auto worstAt = figureWorst[f] == Worst::Highest ? std::max_element(column.begin(), column.end())
                                                              : std::min_element(column.begin(), column.end());
        EXPECT_EQ(summary.worst->sample.index, static_cast<std::uint64_t>(worstAt - column.begin()));
        EXPECT_EQ(summary.worst->sample.deviation, deviations[summary.worst->sample.index]);
        std::sort(column.begin(), column.end());
        EXPECT_EQ(summary.minimum, column.front());
        EXPECT_EQ(summary.maximum, column.back());
        for (std::size_t p = 0; p < percentileLevels.size(); ++p) {
            const Single exact = column[percentileRank(percentileLevels[p], column.size()) - 1];
            const std::int32_t key = QuantileSketch::keyOf(exact);
            EXPECT_GE(summary.percentiles[p], QuantileSketch::lowestOf(key)) << percentileLevels[p];
            EXPECT_LE(summary.percentiles[p], QuantileSketch::highestOf(key)) << percentileLevels[p];
        }
    }
}

TEST(MonteCarlo, FailedSamplesAreCountedAndFailEveryLimit) {
    Study study;
    study.supply = builtSupply(RectifierKind::HalfWave, 5, 3, 5);
    study.plan.spreads[indexOf(Parameter::Resistance)] = {0, 1000, 2000};
    study.plan.spreads[indexOf(Parameter::DiodeDrop)] = {0.7f, 1.5f, 3};
    study.plan.samples = 500;
    const PartialStatistics statistics = runMonteCarlo(study.supply, study.plan, 1, study.fast);
    EXPECT_GT(statistics.failures, 0u);
    EXPECT_LT(statistics.failures, 500u);
    EXPECT_EQ(statistics.figures[0].count + statistics.failures, 500u);
    EXPECT_LE(statistics.withinLimit[0], statistics.figures[0].count);
    ASSERT_TRUE(statistics.firstFailure.has_value());
}

TEST(MonteCarlo, OnlyTheFollowingSamplesMerge) {
    const Study study;
    FastCutoffSolver solver;
    PartialStatistics first = runBatch(study.supply, study.plan, 0, solver);
    const PartialStatistics third = runBatch(study.supply, study.plan, 2, solver);
    EXPECT_THROW(mergeFollowing(first, third), std::invalid_argument);
}

// A batch computed elsewhere merges to the same bits; bytes that are not a batch's are refused.
TEST(MonteCarlo, StatisticsThroughBytesMergeToTheSameBits) {
    Study study;
    study.plan.spreads[indexOf(Parameter::Resistance)] = {0, 1000, 2000};  // some samples fail
    FastCutoffSolver solver;
    PartialStatistics direct = emptyStatistics(study.plan);
    PartialStatistics throughBytes = emptyStatistics(study.plan);
    for (std::uint64_t batch = 0; batch < batchCount(study.plan.samples); ++batch) {
        const PartialStatistics statistics = runBatch(study.supply, study.plan, batch, solver);
        mergeFollowing(direct, statistics);
        mergeFollowing(throughBytes, statisticsOf(bytesOf(statistics)));
    }
    ASSERT_GT(direct.failures, 0u);
    expectSameBits(direct, throughBytes);
    EXPECT_EQ(bytesOf(direct), bytesOf(throughBytes));
    const std::string bytes = bytesOf(direct);
    EXPECT_THROW(statisticsOf(bytes.substr(0, bytes.size() - 1)), std::invalid_argument);
    EXPECT_THROW(statisticsOf(bytes + "x"), std::invalid_argument);
    EXPECT_THROW(statisticsOf("rectifier-study-0"), std::invalid_argument);
    // A count of limits beyond the bytes is refused before anything is allocated for it.
    std::string huge = "rectifier-study-1" + std::string(3 * 8, '\0') + std::string(1, '\0') + std::string(8, '\xff');
    EXPECT_THROW(statisticsOf(huge), std::invalid_argument);
}

}  // namespace
}  // namespace rectifier::study
