#pragma once
// The elementary functions of a design kept by the bits of their argument: a sweep of a
// million designs meets a few hundred cut-off angles and a few thousand bases of the
// fourth root, each computed again for every design otherwise. A value is the very
// value of the function for those bits, computed once; one whose evaluation raised a
// fault flag or a fault is not kept, so that every later call raises it again. Each
// memo holds at most `limit` arguments and starts over when full: memory stays flat.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "arith/numeric.hpp"
#include "design/cutoff_solver.hpp"

namespace rectifier {

// The 80 bits of an Extended, as a key.
struct ExtendedBits {
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    friend bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};

ExtendedBits bitsOf(Extended x);

struct ExtendedBitsHash {
    std::size_t operator()(const ExtendedBits& bits) const {
        return static_cast<std::size_t>((bits.significand ^ (bits.significand >> 29) ^ bits.signAndExponent) *
                                        0x9E3779B97F4A7C15u);
    }
};

class FunctionMemo {
public:
    static constexpr std::size_t defaultLimit = std::size_t{1} << 16;
    explicit FunctionMemo(std::size_t limit = defaultLimit) : limit_(limit) {}

    // plainAngleFunctionsOf(radians), kept.
    AngleFunctions angleFunctionsOf(Single radians);
    // power(base, 0.25L) with its faults raised at `where`, kept.
    Extended fourthRootOf(Extended base, SourceLocation where);

private:
    std::size_t limit_;
    std::unordered_map<std::uint32_t, AngleFunctions> angles_;
    std::unordered_map<ExtendedBits, Extended, ExtendedBitsHash> fourthRoots_;
};

}  // namespace rectifier
