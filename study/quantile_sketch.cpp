#include "study/quantile_sketch.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace rectifier::study {

namespace {

// The Singles in their numeric order as integers: negative ones mirrored below zero,
// both zeros at 0.
// The bits of a Single and back (memcpy: the WebAssembly build's C++ library has no bit_cast).
std::uint32_t bitsOf(Single value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

Single singleOf(std::uint32_t bits) {
    Single value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::int32_t orderOf(Single value) {
    const std::uint32_t bits = bitsOf(value);
    const auto magnitude = static_cast<std::int32_t>(bits & 0x7fffffffU);
    return (bits & 0x80000000U) != 0 ? -magnitude : magnitude;
}

Single fromOrder(std::int64_t order) {
    const auto magnitude = static_cast<std::uint32_t>(order < 0 ? -order : order);
    return singleOf(order < 0 ? (magnitude | 0x80000000U) : magnitude);
}

}  // namespace

std::int32_t QuantileSketch::keyOf(Single value) { return orderOf(value) >> droppedBits; }

Single QuantileSketch::lowestOf(std::int32_t key) {
    return fromOrder(std::int64_t{key} * (std::int64_t{1} << droppedBits));
}

Single QuantileSketch::highestOf(std::int32_t key) {
    return fromOrder((std::int64_t{key} + 1) * (std::int64_t{1} << droppedBits) - 1);
}

QuantileSketch QuantileSketch::fromBins(const std::vector<Bin>& bins) {
    QuantileSketch sketch;
    for (std::size_t k = 0; k < bins.size(); ++k) {
        if (bins[k].count == 0 || (k > 0 && bins[k - 1].key >= bins[k].key)) {
            throw std::invalid_argument("histogram bins out of order or empty");
        }
        sketch.counts_.emplace(bins[k].key, bins[k].count);
    }
    return sketch;
}

void QuantileSketch::merge(const QuantileSketch& other) {
    for (const auto& [key, count] : other.counts_) counts_[key] += count;
}

std::uint64_t QuantileSketch::count() const {
    std::uint64_t total = 0;
    for (const auto& bin : counts_) total += bin.second;
    return total;
}

std::vector<QuantileSketch::Bin> QuantileSketch::bins() const {
    std::vector<Bin> sorted;
    sorted.reserve(counts_.size());
    for (const auto& [key, count] : counts_) sorted.push_back({key, count});
    std::sort(sorted.begin(), sorted.end(), [](const Bin& a, const Bin& b) { return a.key < b.key; });
    return sorted;
}

std::vector<Single> QuantileSketch::valuesAtRanks(const std::vector<std::uint64_t>& ranks) const {
    std::vector<Single> values;
    std::uint64_t below = 0;
    auto rank = ranks.begin();
    for (const Bin& bin : bins()) {
        below += bin.count;
        for (; rank != ranks.end() && *rank <= below; ++rank) {
            const Extended low = lowestOf(bin.key);
            values.push_back(static_cast<Single>((low + Extended{highestOf(bin.key)}) / 2));
        }
    }
    if (rank != ranks.end()) throw std::out_of_range("rank beyond the values of the histogram");
    return values;
}

}  // namespace rectifier::study
