#pragma once
// A histogram of Single values that merges exactly: each bin is a run of 2^9 consecutive
// Singles in their numeric order, so that a bin spans about 6e-5 of its values (a
// quarter of the fourth digit), whatever their range, and two histograms merge by adding
// the counts of equal bins. The bins are kept sorted; a batch adds its values at once.

#include <cstdint>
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

    // The sketch of `values` (finite), which it sorts.
    static QuantileSketch of(std::vector<Single>& values);
    static QuantileSketch fromBins(std::vector<Bin> bins);

    void merge(const QuantileSketch& other);

    std::uint64_t count() const;
    const std::vector<Bin>& bins() const { return bins_; }

    // The middle of the bin that holds the `rank`-th smallest value (1 to count()).
    Single valueAtRank(std::uint64_t rank) const;

    // The bin of a value, and the lowest and highest Single of a bin.
    static std::int32_t keyOf(Single value);
    static Single lowestOf(std::int32_t key);
    static Single highestOf(std::int32_t key);

private:
    std::vector<Bin> bins_;
};

}  // namespace rectifier::study
