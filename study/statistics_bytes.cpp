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
    // 7 bits a byte, the low ones first, a high bit on every byte but the last.
    void putVarint(std::uint64_t value) {
        for (; value >= 0x80; value >>= 7) bytes_.push_back(static_cast<char>((value & 0x7f) | 0x80));
        bytes_.push_back(static_cast<char>(value));
    }
    // The bins in order, each as the step of its key from the last one's and its count:
    // a batch's are mostly neighbours counted once, two bytes a bin.
    void putBins(const std::vector<QuantileSketch::Bin>& bins) {
        put(std::uint64_t{bins.size()});
        std::int64_t last = 0;
        for (const QuantileSketch::Bin& bin : bins) {
            const std::int64_t step = std::int64_t{bin.key} - last;
            putVarint(step >= 0 ? static_cast<std::uint64_t>(step) << 1 : (static_cast<std::uint64_t>(-step) << 1) | 1);
            putVarint(bin.count);
            last = bin.key;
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
    std::uint64_t takeVarint() {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const auto byte = take<std::uint8_t>();
            value |= std::uint64_t{byte & 0x7fU} << shift;
            if ((byte & 0x80) == 0) return value;
        }
        throw std::invalid_argument("a number of a batch's statistics runs on");
    }
    std::vector<QuantileSketch::Bin> takeBins() {
        std::vector<QuantileSketch::Bin> bins(takeCount(2));
        std::int64_t last = 0;
        for (QuantileSketch::Bin& bin : bins) {
            const std::uint64_t zigzag = takeVarint();
            const std::int64_t magnitude = static_cast<std::int64_t>(zigzag >> 1);
            const std::int64_t key = last + ((zigzag & 1) != 0 ? -magnitude : magnitude);
            if (key < INT32_MIN || key > INT32_MAX) throw std::invalid_argument("a histogram bin out of range");
            bin.key = static_cast<std::int32_t>(key);
            bin.count = takeVarint();
            last = key;
        }
        return bins;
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
        out.putBins(f.histogram.bins());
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
        f.histogram = QuantileSketch::fromBins(in.takeBins());
    }
    in.finish();
    return s;
}

}  // namespace rectifier::study
