#include "study/monte_carlo.hpp"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <thread>

#include "study/sampling.hpp"

namespace rectifier::study {

namespace {

// The statistics of one figure, sample by sample.
struct FigureBatch {
    FigureStatistics statistics;

    void add(Single value, Figure figure, const Sample& sample) {
        FigureStatistics& s = statistics;
        if (s.count == 0) {
            s.minimum = s.maximum = value;
        } else {
            s.minimum = std::min(s.minimum, value);
            s.maximum = std::max(s.maximum, value);
        }
        ++s.count;
        // Welford's update.
        const double delta = value - s.mean;
        s.mean += delta / static_cast<double>(s.count);
        s.squaredDeviations += delta * (value - s.mean);
        if (!s.worst || isWorse(figure, value, s.worst->value)) s.worst = WorstSample{sample, value};
        s.histogram.add(value);
    }
};

// The batches done and not yet merged, and the next to hand out.
class OrderedMerge {
public:
    OrderedMerge(PartialStatistics first, std::uint64_t batches, std::uint64_t window)
        : merged_(std::move(first)), batches_(batches), window_(window) {}

    // The next batch to run, or none when all are handed out or the study failed.
    std::optional<std::uint64_t> take() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return failure_ || next_ >= batches_ || next_ < mergedBatches_ + window_; });
        if (failure_ || next_ >= batches_) return std::nullopt;
        return next_++;
    }

    void done(std::uint64_t batch, PartialStatistics statistics) {
        const std::lock_guard lock(mutex_);
        waiting_.emplace(batch, std::move(statistics));
        while (!waiting_.empty() && waiting_.begin()->first == mergedBatches_) {
            mergeFollowing(merged_, waiting_.begin()->second);
            waiting_.erase(waiting_.begin());
            ++mergedBatches_;
        }
        changed_.notify_all();
    }

    void fail(std::exception_ptr failure) {
        const std::lock_guard lock(mutex_);
        if (!failure_) failure_ = failure;
        changed_.notify_all();
    }

    PartialStatistics result() {
        if (failure_) std::rethrow_exception(failure_);
        return std::move(merged_);
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    PartialStatistics merged_;
    std::map<std::uint64_t, PartialStatistics> waiting_;
    std::uint64_t batches_;
    std::uint64_t window_;
    std::uint64_t next_ = 0;
    std::uint64_t mergedBatches_ = 0;
    std::exception_ptr failure_;
};

}  // namespace

PartialStatistics emptyStatistics(const MonteCarloPlan& plan) {
    PartialStatistics statistics;
    statistics.withinLimit.assign(plan.limits.size(), 0);
    return statistics;
}

struct BatchStatistics::Figures {
    std::array<FigureBatch, figureCount> batches;
};

BatchStatistics::BatchStatistics(const BuiltSupply& supply, const MonteCarloPlan& plan, std::uint64_t batch)
    : plan_(plan),
      statistics_(emptyStatistics(plan)),
      stream_(plan.seed, batch),
      figures_(std::make_unique<Figures>()) {
    statistics_.firstSample = batch * batchSize;
    statistics_.sampleCount = std::min(batchSize, plan.samples - std::min(plan.samples, statistics_.firstSample));
    for (const Figure figure : studiedFigures(supply)) studied_[indexOf(figure)] = true;
}

BatchStatistics::~BatchStatistics() = default;

std::optional<Sample> BatchStatistics::nextSample() {
    if (drawn_ == statistics_.sampleCount) return std::nullopt;
    return Sample{.index = statistics_.firstSample + drawn_++, .deviation = drawDeviation(plan_.spreads, stream_)};
}

void BatchStatistics::add(const Sample& sample, const std::optional<FigureValues>& values) {
    ++added_;
    if (!values) {
        ++statistics_.failures;
        if (!statistics_.firstFailure) statistics_.firstFailure = sample;
        return;
    }
    for (std::size_t f = 0; f < figureCount; ++f) {
        if (studied_[f]) figures_->batches[f].add((*values)[f], static_cast<Figure>(f), sample);
    }
    for (std::size_t l = 0; l < plan_.limits.size(); ++l) {
        const Limit& limit = plan_.limits[l];
        if (meets(limit, (*values)[indexOf(limit.figure)])) ++statistics_.withinLimit[l];
    }
}

PartialStatistics BatchStatistics::finish() && {
    for (std::size_t f = 0; f < figureCount; ++f) statistics_.figures[f] = std::move(figures_->batches[f].statistics);
    return std::move(statistics_);
}

PartialStatistics runBatch(const BuiltSupply& supply, const MonteCarloPlan& plan, std::uint64_t batch,
                           CutoffSolver& solver) {
    BatchStatistics statistics(supply, plan, batch);
    while (const std::optional<Sample> sample = statistics.nextSample()) {
        resetArithmeticFaults();  // a thread of its own starts in the model's environment too
        statistics.add(*sample, figuresAt(supply, sample->deviation, solver));
    }
    return std::move(statistics).finish();
}

PartialStatistics runMonteCarlo(const BuiltSupply& supply, const MonteCarloPlan& plan, unsigned threads,
                                const SolverFactory& newSolver) {
    const std::uint64_t batches = batchCount(plan.samples);
    threads = static_cast<unsigned>(std::clamp<std::uint64_t>(threads, 1, std::max<std::uint64_t>(batches, 1)));
    OrderedMerge merge(emptyStatistics(plan), batches, 4 * std::uint64_t{threads});
    const auto work = [&] {
        try {
            const std::unique_ptr<CutoffSolver> solver = newSolver();
            while (const std::optional<std::uint64_t> batch = merge.take()) {
                merge.done(*batch, runBatch(supply, plan, *batch, *solver));
            }
        } catch (...) {
            merge.fail(std::current_exception());
        }
    };
    if (threads == 1) {
        work();
    } else {
        // std::thread, not std::jthread: the WebAssembly build's C++ library has no jthread.
        std::vector<std::thread> workers;
        for (unsigned t = 0; t < threads; ++t) workers.emplace_back(work);
        for (std::thread& worker : workers) worker.join();
    }
    return merge.result();
}

}  // namespace rectifier::study
