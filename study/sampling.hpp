#pragma once
// The samples of a Monte Carlo study. Batch b of a study seeded S draws from its own
// stream, started from (S, b) alone, so that every batch is the same whichever machine,
// process or thread draws it and in whatever order.

#include <cstdint>

#include "study/parameters.hpp"

namespace rectifier::study {

// Samples a batch: about a millisecond of closed-form work, far above a task's overhead.
inline constexpr std::uint64_t batchSize = 4096;

// How many batches `samples` make, the last one short.
std::uint64_t batchCount(std::uint64_t samples);

// SplitMix64: a 64-bit counter through a mixing function, every seed a full-period stream.
class SampleStream {
public:
    SampleStream(std::uint64_t seed, std::uint64_t batch);
    std::uint64_t next();
    // A uniform deviate in (0, 1): 53 random bits and a half, exact in Extended.
    Extended uniform();

private:
    std::uint64_t state_;
};

// The standard normal deviate whose lower tail holds `p`, 0 < p < 1 (a rational
// approximation of the inverse of its distribution, to about 1e-9 relative).
Extended normalQuantile(Extended p);

// A value of `spread`: flat from low to high, or normal about the centre with each end
// 3 sigma away on its side, cut at the ends (a deviate beyond 3 sigma is drawn again):
// parts outside their tolerance are not fitted, and every sample lies within the corners.
Single drawFrom(const Spread& spread, SampleStream& stream);

// The next sample: one deviate a parameter, in the order of the parameters.
Deviation drawDeviation(const Spreads& spreads, SampleStream& stream);

}  // namespace rectifier::study
