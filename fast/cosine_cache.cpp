#include "fast/cosine_cache.hpp"

#include <utility>

namespace rectifier {

// After a miss: the angle is not in the table.
Extended CosineCache::computed(Single radians) {
    const Extended value = cosine(radians);
    if (2 * filled_ >= slots_.size()) makeRoom();
    insert(keyOf(radians), value);
    return value;
}

// Twice the slots, the kept angles moved over; or, at the largest size, all slots
// emptied.
void CosineCache::makeRoom() {
    if (slotBits_ == lastSlotBits) {
        slots_.assign(slots_.size(), Entry{});
        filled_ = 0;
        return;
    }
    slotBits_ = slots_.empty() ? firstSlotBits : slotBits_ + 1;
    const std::vector<Entry> kept = std::exchange(slots_, std::vector<Entry>(std::size_t{1} << slotBits_));
    filled_ = 0;
    for (const Entry& entry : kept) {
        if (entry.key != 0) insert(entry.key, entry.cosine);
    }
}

// Into the first empty slot from the key's own: there is one, the table being at most
// half full.
void CosineCache::insert(std::uint64_t key, Extended cosine) {
    std::size_t slot = slotOf(key);
    while (slots_[slot].key != 0) slot = nextSlot(slot);
    slots_[slot] = Entry{key, cosine};
    ++filled_;
}

}  // namespace rectifier
