#pragma once
// The length of the tests that prove a fast path gives the reference's bits: a
// sample by default, the long proof (minutes, up to 8 threads) with
// RECTIFIER_LONG_PROOFS=1 in the environment; and the runner that splits a proof
// among its threads.

#include <cstdlib>
#include <future>
#include <vector>

#include "arith/numeric.hpp"

namespace rectifier::test_support {

inline bool longProofs() { return std::getenv("RECTIFIER_LONG_PROOFS") != nullptr; }

// The stride of a sample that compares with design/'s plain solver: `stride` on the
// x87 unit, 8 times as long with the software Extended, whose reference tangent takes
// some 10 times as long and whose arm64 suite runs under an emulator.
template <typename Stride>
constexpr Stride sampleStride(Stride stride) {
#if RECTIFIER_SOFT_EXTENDED
    return stride * 8;
#else
    return stride;
#endif
}

// The sum of check(part, parts) over the parts of a proof, each run in a thread of its
// own in the model's floating-point environment: 8 parts in the long proof, one
// otherwise. A part takes every parts-th case from its own first one.
template <typename Check>
int sumOverProofThreads(Check check) {
    const int parts = longProofs() ? 8 : 1;
    std::vector<std::future<int>> results;
    for (int part = 0; part < parts; ++part) {
        results.push_back(std::async(std::launch::async, [=] {
            resetArithmeticFaults();
            return check(part, parts);
        }));
    }
    int sum = 0;
    for (auto& result : results) sum += result.get();
    return sum;
}

}  // namespace rectifier::test_support
