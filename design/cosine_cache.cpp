#include "design/cosine_cache.hpp"

#include <cstdint>

namespace rectifier {

Extended CosineCache::cosineOf(Single radians) {
    if (slots_.empty()) slots_.resize(slotCount);
    // (__builtin_bit_cast: WebAssembly's C++ library lacks std::bit_cast.)
    const auto bits = __builtin_bit_cast(std::uint32_t, radians);
    // Fibonacci hashing: neighbouring angles, which differ in the low bits, spread.
    Entry& slot = slots_[(bits * 2654435769u) >> 20];
    if (!slot.filled || slot.bits != bits) slot = Entry{bits, true, cosine(radians)};
    return slot.cosine;
}

}  // namespace rectifier
