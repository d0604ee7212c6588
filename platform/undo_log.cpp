#include "platform/undo_log.hpp"

#include <algorithm>

namespace rectifier::platform {

void UndoLog::record(std::string_view what, std::function<void()> undo) {
    const bool known =
        std::any_of(entries_.begin(), entries_.end(), [what](const Entry& entry) { return entry.what == what; });
    if (!known) {
        entries_.push_back({std::string(what), std::move(undo)});
    }
}

void UndoLog::forget(std::string_view what) {
    std::erase_if(entries_, [what](const Entry& entry) { return entry.what == what; });
}

void UndoLog::undoAll() noexcept {
    std::vector<Entry> entries;
    // Emptying the member first keeps this loop intact if a step calls record() or forget().
    entries.swap(entries_);
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        try {
            entry->undo();
        } catch (...) {
            // The terminal may be gone; the remaining steps still get their chance.
        }
    }
}

}  // namespace rectifier::platform
