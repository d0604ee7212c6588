#include "study/quantile_sketch.hpp"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace rectifier::study {

namespace {

// The Singles in their numeric order as integers: negative ones mirrored below zero,
// both zeros at 0.
std::int32_t orderOf(Single value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const auto magnitude = static_cast<std::int32_t>(bits & 0x7fffffffU);
    return (bits & 0x80000000U) != 0 ? -magnitude : magnitude;
}

Single fromOrder(std::int64_t order) {
    const auto magnitude = static_cast<std::uint32_t>(order < 0 ? -order : order);
    return std::bit_cast<Single>(order < 0 ? (magnitude | 0x80000000U) : magnitude);
}

}  // namespace

std::int32_t QuantileSketch::keyOf(Single value) { return orderOf(value) >> droppedBits; }

Single QuantileSketch::lowestOf(std::int32_t key) {
    return fromOrder(std::int64_t{key} * (std::int64_t{1} << droppedBits));
}

Single QuantileSketch::highestOf(std::int32_t key) {
    return fromOrder((std::int64_t{key} + 1) * (std::int64_t{1} << droppedBits) - 1);
}

QuantileSketch QuantileSketch::of(std::vector<Single>& values) {
    std::sort(values.begin(), values.end());
    QuantileSketch sketch;
    for (const Single value : values) {
        const std::int32_t key = keyOf(value);
        if (sketch.bins_.empty() || sketch.bins_.back().key != key) sketch.bins_.push_back({key, 0});
        ++sketch.bins_.back().count;
    }
    return sketch;
}

QuantileSketch QuantileSketch::fromBins(std::vector<Bin> bins) {
    for (std::size_t k = 0; k < bins.size(); ++k) {
        if (bins[k].count == 0 || (k > 0 && bins[k - 1].key >= bins[k].key)) {
            throw std::invalid_argument("histogram bins out of order or empty");
        }
    }
    QuantileSketch sketch;
    sketch.bins_ = std::move(bins);
    return sketch;
}

void QuantileSketch::merge(const QuantileSketch& other) {
    std::vector<Bin> merged;
    merged.reserve(bins_.size() + other.bins_.size());
    auto a = bins_.begin();
    auto b = other.bins_.begin();
    while (a != bins_.end() || b != other.bins_.end()) {
        if (b == other.bins_.end() || (a != bins_.end() && a->key < b->key)) {
            merged.push_back(*a++);
        } else if (a == bins_.end() || b->key < a->key) {
            merged.push_back(*b++);
        } else {
            merged.push_back({a->key, a->count + b->count});
            ++a;
            ++b;
        }
    }
    bins_ = std::move(merged);
}

std::uint64_t QuantileSketch::count() const {
    std::uint64_t total = 0;
    for (const Bin& bin : bins_) total += bin.count;
    return total;
}

Single QuantileSketch::valueAtRank(std::uint64_t rank) const {
    std::uint64_t below = 0;
    for (const Bin& bin : bins_) {
        below += bin.count;
        if (below >= rank) {
            const Extended low = lowestOf(bin.key);
            return static_cast<Single>((low + Extended{highestOf(bin.key)}) / 2);
        }
    }
    throw std::out_of_range("rank beyond the values of the histogram");
}

}  // namespace rectifier::study
