// The fast tangent against the reference tangent, bit for bit: every k-th Single
// angle of the solver's range by default, every one (about 2.8e8) with
// RECTIFIER_LONG_PROOFS=1, plus the angles whose fast value is too near a rounding
// boundary and the edges of the fast range.

#include "fast/fast_tangent.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <thread>
#include <vector>

#include "testing/proof_mode.hpp"
#include "testing/single_bits.hpp"

namespace rectifier {
namespace {

using Format = ExtendedFormat<Extended>;

bool sameBits(Extended a, Extended b) {
    return Format::signBit(a) == Format::signBit(b) && Format::exponentOf(a) == Format::exponentOf(b) &&
           Format::integerSignificand(a) == Format::integerSignificand(b);
}

using test_support::bitsOf;

struct SweepResult {
    std::uint64_t checked = 0;
    std::uint64_t deferred = 0;
    std::uint32_t firstMismatch = 0;  // bits of the angle; 0 for none
};

// Every `stride`-th Single from `first` to `last`, split over `threads` threads.
SweepResult sweep(Single first, Single last, std::uint32_t stride, unsigned threads) {
    std::atomic<std::uint64_t> checked{0};
    std::atomic<std::uint64_t> deferred{0};
    std::atomic<std::uint32_t> mismatch{std::numeric_limits<std::uint32_t>::max()};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            std::uint64_t ownChecked = 0;
            std::uint64_t ownDeferred = 0;
            for (std::uint64_t bits = bitsOf(first) + std::uint64_t{t} * stride; bits <= bitsOf(last);
                 bits += std::uint64_t{threads} * stride) {
                const Single angle = std::bit_cast<Single>(static_cast<std::uint32_t>(bits));
                ++ownChecked;
                if (!fast::quickTangent(angle)) {
                    ++ownDeferred;
                }
                if (!sameBits(tangentOfSingle(angle), tangent(Extended{angle}))) {
                    std::uint32_t previous = mismatch.load();
                    while (bits < previous && !mismatch.compare_exchange_weak(previous, bitsOf(angle))) {
                    }
                }
            }
            checked += ownChecked;
            deferred += ownDeferred;
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    const std::uint32_t firstBad = mismatch.load();
    return {checked.load(), deferred.load(), firstBad == std::numeric_limits<std::uint32_t>::max() ? 0 : firstBad};
}

TEST(FastTangent, GivesTheReferenceBitsOverTheSolverAngles) {
    const bool exhaustive = test_support::longProofs();
    const unsigned threads = exhaustive ? std::clamp(std::thread::hardware_concurrency(), 1u, 8u) : 2;
    const auto start = std::chrono::steady_clock::now();
    const SweepResult result = sweep(0x1p-33f, 1.1170099f, exhaustive ? 1 : 1031, threads);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("fast tangent: %llu angles, %llu deferred to the reference, %.1f s on %u threads\n",
                static_cast<unsigned long long>(result.checked), static_cast<unsigned long long>(result.deferred),
                elapsed.count(), threads);
    EXPECT_EQ(result.firstMismatch, 0u) << "first angle whose bits differ: "
                                        << std::bit_cast<Single>(result.firstMismatch);
}

TEST(FastTangent, OutsideItsRangeAndNearRoundingBoundariesGivesTheReference) {
    const Single angles[] = {
        0.0f,
        -0.0f,
        0x1p-34f,
        std::nextafter(0x1p-33f, 0.0f),
        0x1p-33f,
        1.0f / 512,
        1.0f / 256,
        1.1170099f,
        1.12f,
        std::nextafter(1.12f, 2.0f),
        1.2f,
        1.5707964f,
        2.3f,
        -0.5f,
        -1e-20f,
        100.0f,
        // The reference rounds down though tan θ lies 1.2e-7 ulp above the midpoint.
        std::bit_cast<Single>(std::uint32_t{1059064038}),
    };
    for (const Single angle : angles) {
        EXPECT_TRUE(sameBits(tangentOfSingle(angle), tangent(Extended{angle}))) << angle;
    }
}

}  // namespace
}  // namespace rectifier
