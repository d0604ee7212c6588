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
    Extended cosineOf(Single radians);

private:
    struct Entry {
        std::uint32_t bits = 0;
        bool filled = false;
        Extended cosine = 0;
    };
    // A fixed number of slots, each holding the last angle that mapped to it.
    static constexpr std::size_t slotCount = 4096;

    std::vector<Entry> slots_;
};

}  // namespace rectifier
