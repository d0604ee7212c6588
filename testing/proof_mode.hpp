#pragma once
// The length of the tests that prove a fast path gives the reference's bits: a
// sample by default, the long proof (minutes, up to 8 threads) with
// RECTIFIER_LONG_PROOFS=1 in the environment.

#include <cstdlib>

namespace rectifier::test_support {

inline bool longProofs() { return std::getenv("RECTIFIER_LONG_PROOFS") != nullptr; }

}  // namespace rectifier::test_support
