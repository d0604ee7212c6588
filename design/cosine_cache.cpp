#include "design/cosine_cache.hpp"

namespace rectifier {

// The slots start out holding the angle +0, whose cosine they compute once.
Extended CosineCache::computed(Single radians) {
    if (slots_.empty()) slots_.assign(slotCount, Entry{0, cosine(0.0f)});
    const auto bits = __builtin_bit_cast(std::uint32_t, radians);
    Entry& slot = slots_[slotOf(bits)];
    slot = Entry{bits, cosine(radians)};
    return slot.cosine;
}

}  // namespace rectifier
