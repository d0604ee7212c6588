#pragma once
// A histogram of Single values that merges exactly: each bin is a run of 2^9 consecutive
// Singles in their numeric order, so that a bin spans about 6e-5 of its values (a
// quarter of the fourth digit), whatever their range, and two histograms merge by adding
// the counts of equal bins, in any order. The counts are kept by bin in a hash table, so
// that a merge costs what the smaller histogram holds; they are sorted when read.

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "arith/numeric.hpp"

namespace rectifier::study {

class QuantileSketch {
public:
    static constexpr int droppedBits = 9;

    struct Bin {
        std::int32_t key = 0;
        std::uint64_t count = 0;
    };

    void add(Single value) { ++counts_[keyOf(value)]; }
    // The bins in order, each key once with a count above 0.
    static QuantileSketch fromBins(const std::vector<Bin>& bins);

    void merge(const QuantileSketch& other);

    std::uint64_t count() const;
    // The bins in the order of their values.
    std::vector<Bin> bins() const;

    // The middle of the bin that holds the `rank`-th smallest value (1 to count()), for
    // each of `ranks` (ascending).
    std::vector<Single> valuesAtRanks(const std::vector<std::uint64_t>& ranks) const;

    // The bin of a value, and the lowest and highest Single of a bin.
    static std::int32_t keyOf(Single value);
    static Single lowestOf(std::int32_t key);
    static Single highestOf(std::int32_t key);

private:
    std::unordered_map<std::int32_t, std::uint64_t> counts_;
};

}  // namespace rectifier::study
