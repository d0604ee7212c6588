#include "study/statistics_bytes.hpp"

#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace rectifier::study {

namespace {

constexpr std::string_view magic = "rectifier-study-1";

class Writer {
public:
    template <typename T>
    void put(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void putSample(const std::optional<Sample>& sample) {
        put<std::uint8_t>(sample ? 1 : 0);
        if (sample) {
            put(sample->index);
            put(sample->deviation);
        }
    }
    std::string& bytes() { return bytes_; }

private:
    std::string bytes_{magic};
};

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {
        if (!bytes_.starts_with(magic)) throw std::invalid_argument("not the statistics of a study's batch");
        bytes_.remove_prefix(magic.size());
    }
    template <typename T>
    T take() {
        T value;
        if (bytes_.size() < sizeof value) throw std::invalid_argument("the statistics of a batch end early");
        std::memcpy(&value, bytes_.data(), sizeof value);
        bytes_.remove_prefix(sizeof value);
        return value;
    }
    std::optional<Sample> takeSample() {
        if (take<std::uint8_t>() == 0) return std::nullopt;
        Sample sample;
        sample.index = take<std::uint64_t>();
        sample.deviation = take<Deviation>();
        return sample;
    }
    // A count of items of `size` bytes each that the bytes left can hold.
    std::uint64_t takeCount(std::size_t size) {
        const auto count = take<std::uint64_t>();
        if (count > bytes_.size() / size) throw std::invalid_argument("the statistics of a batch end early");
        return count;
    }
    void finish() const {
        if (!bytes_.empty()) throw std::invalid_argument("the statistics of a batch run on");
    }

private:
    std::string_view bytes_;
};

}  // namespace

std::string bytesOf(const PartialStatistics& s) {
    Writer out;
    out.put(s.firstSample);
    out.put(s.sampleCount);
    out.put(s.failures);
    out.putSample(s.firstFailure);
    out.put(std::uint64_t{s.withinLimit.size()});
    for (const std::uint64_t within : s.withinLimit) out.put(within);
    for (const FigureStatistics& f : s.figures) {
        out.put(f.count);
        out.put(f.minimum);
        out.put(f.maximum);
        out.put(f.mean);
        out.put(f.squaredDeviations);
        out.putSample(f.worst ? std::optional<Sample>(f.worst->sample) : std::nullopt);
        if (f.worst) out.put(f.worst->value);
        out.put(std::uint64_t{f.histogram.bins().size()});
        for (const QuantileSketch::Bin& bin : f.histogram.bins()) {
            out.put(bin.key);
            out.put(bin.count);
        }
    }
    return std::move(out.bytes());
}

PartialStatistics statisticsOf(std::string_view bytes) {
    Reader in(bytes);
    PartialStatistics s;
    s.firstSample = in.take<std::uint64_t>();
    s.sampleCount = in.take<std::uint64_t>();
    s.failures = in.take<std::uint64_t>();
    s.firstFailure = in.takeSample();
    s.withinLimit.resize(in.takeCount(sizeof(std::uint64_t)));
    for (std::uint64_t& within : s.withinLimit) within = in.take<std::uint64_t>();
    for (FigureStatistics& f : s.figures) {
        f.count = in.take<std::uint64_t>();
        f.minimum = in.take<Single>();
        f.maximum = in.take<Single>();
        f.mean = in.take<double>();
        f.squaredDeviations = in.take<double>();
        if (const std::optional<Sample> worst = in.takeSample()) f.worst = WorstSample{*worst, in.take<Single>()};
        std::vector<QuantileSketch::Bin> bins(in.takeCount(sizeof(std::int32_t) + sizeof(std::uint64_t)));
        for (QuantileSketch::Bin& bin : bins) {
            bin.key = in.take<std::int32_t>();
            bin.count = in.take<std::uint64_t>();
        }
        f.histogram = QuantileSketch::fromBins(std::move(bins));
    }
    in.finish();
    return s;
}

}  // namespace rectifier::study
