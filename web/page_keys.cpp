#include "web/page_keys.hpp"

#include <emscripten.h>

#include <array>
#include <cstdint>

namespace rectifier::web {

namespace {

using Clock = platform::KeyDecoder::Clock;

// Waits until the page has key bytes, at most `timeoutMs` milliseconds (-1: no
// limit), and copies up to `capacity` of them to `bytes`; returns how many (0 when
// the time ran out). Bytes beyond `capacity` wait for the next call.
EM_ASYNC_JS(int, waitForKeyBytes, (std::uint8_t * bytes, int capacity, int timeoutMs), {
    const typed = await Module.keyBytes.take(capacity, timeoutMs);
    HEAPU8.set(typed, bytes);
    return typed.length;
});

EM_JS(void, discardKeyBytes, (), { Module.keyBytes.clear(); });

}  // namespace

PageKeys::PageKeys() { discardKeyBytes(); }

std::optional<Key> PageKeys::readKey() {
    for (;;) {
        if (const auto key = decoder_.nextKey()) {
            return key;
        }
        waitForBytes();
    }
}

// Feeds the decoder what the page typed, or ends a pending Esc once its time is up.
void PageKeys::waitForBytes() {
    std::array<std::uint8_t, 256> bytes;
    const int count = waitForKeyBytes(bytes.data(), bytes.size(), decoder_.millisecondsToDeadline(Clock::now()));
    const auto now = Clock::now();
    if (count == 0) {
        decoder_.timeout(now);
        return;
    }
    for (int i = 0; i < count; ++i) {
        decoder_.feed(bytes[static_cast<std::size_t>(i)], now);
    }
}

void PageKeys::discardWaitingKeys() {
    decoder_.clear();
    discardKeyBytes();
}

}  // namespace rectifier::web
