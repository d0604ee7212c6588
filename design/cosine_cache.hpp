#pragma once
// cos θ kept by the bits of the Single θ: the load characteristic's angles are the
// few that the solver's tree holds, so most rows find their cosine already computed.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "arith/numeric.hpp"

namespace rectifier {

class CosineCache {
public:
    // cosine(radians), the very value, from the cache when it holds it.
    Extended cosineOf(Single radians) {
        // (__builtin_bit_cast: WebAssembly's C++ library lacks std::bit_cast.)
        const auto bits = __builtin_bit_cast(std::uint32_t, radians);
        if (!slots_.empty()) {
            const Entry& slot = slots_[slotOf(bits)];
            if (slot.bits == bits) return slot.cosine;
        }
        return computed(radians);
    }

private:
    struct Entry {
        std::uint32_t bits = 0;
        Extended cosine = 0;
    };
    // A fixed number of slots, each holding the last angle that mapped to it.
    static constexpr std::size_t slotCount = 4096;
    // Fibonacci hashing: neighbouring angles, which differ in the low bits, spread.
    static std::size_t slotOf(std::uint32_t bits) { return (bits * 2654435769u) >> 20; }

    Extended computed(Single radians);

    std::vector<Entry> slots_;
};

}  // namespace rectifier
