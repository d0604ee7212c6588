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
        const std::uint64_t key = keyOf(radians);
        for (std::size_t slot = slotOf(key); !slots_.empty(); slot = nextSlot(slot)) {
            if (slots_[slot].key == key) return slots_[slot].cosine;
            if (slots_[slot].key == 0) break;
        }
        return computed(radians);
    }

private:
    struct Entry {
        std::uint64_t key = 0;  // 0: empty
        Extended cosine = 0;
    };
    // An open-addressed table, at most half full: it starts small and doubles, so that
    // a session's few hundred angles occupy a few pages (each first touch of a page
    // costs more than a cosine); at its largest it starts over when half full.
    static constexpr int firstSlotBits = 9;
    static constexpr int lastSlotBits = 12;

    // θ's bits with a bit above them, so that no angle's key is the empty one.
    // (__builtin_bit_cast: WebAssembly's C++ library lacks std::bit_cast.)
    static std::uint64_t keyOf(Single radians) {
        return __builtin_bit_cast(std::uint32_t, radians) | (std::uint64_t{1} << 32);
    }
    // Fibonacci hashing: neighbouring angles, which differ in the low bits, spread.
    std::size_t slotOf(std::uint64_t key) const {
        const std::uint64_t product = static_cast<std::uint32_t>(key) * 2654435769u;
        return product >> (32 - slotBits_);  // 0 while the table is empty
    }
    std::size_t nextSlot(std::size_t slot) const { return (slot + 1) & (slots_.size() - 1); }

    Extended computed(Single radians);
    void makeRoom();
    void insert(std::uint64_t key, Extended cosine);

    std::vector<Entry> slots_;
    int slotBits_ = 0;
    std::size_t filled_ = 0;
};

}  // namespace rectifier
