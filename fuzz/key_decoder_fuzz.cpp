// Random terminal bytes into the key decoder: whatever state they leave it in, the
// bytes of an escape sequence that follow are never typed as text, and every byte is
// accounted for by at most one key.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/key_decoder.hpp"
#include "testing/fuzz_require.hpp"

using rectifier::Key;
using rectifier::KeyName;
using rectifier::platform::KeyDecoder;

namespace {

using rectifier::test_support::require;

void drain(KeyDecoder& decoder, std::vector<Key>& keys) {
    while (const auto key = decoder.nextKey()) keys.push_back(*key);
}

// The first byte of the input is a pause pattern: bit k set means the decoder's
// timeout expires after byte k, as when the user types slowly.
std::vector<Key> decodeRandom(KeyDecoder& decoder, KeyDecoder::Clock::time_point& now,
                              const std::uint8_t* data, std::size_t size) {
    std::vector<Key> keys;
    const std::uint8_t pauses = size > 0 ? data[0] : 0;
    for (std::size_t i = 1; i < size; ++i) {
        decoder.feed(data[i], now);
        if ((pauses >> (i % 8)) & 1) {
            now += KeyDecoder::escapeTimeout * 2;
            decoder.timeout(now);
        }
        drain(decoder, keys);
    }
    return keys;
}

// Sequences that would clear the screen or retitle the window if they were echoed.
std::vector<Key> decodeInjection(KeyDecoder& decoder, KeyDecoder::Clock::time_point& now) {
    std::vector<Key> keys;
    now += KeyDecoder::escapeTimeout * 2;
    decoder.timeout(now);
    drain(decoder, keys);
    keys.clear();
    for (const char byte : std::string_view("\x1b[2J\x1b]0;x\x07\x1b[1;5D")) {
        decoder.feed(static_cast<std::uint8_t>(byte), now);
    }
    now += KeyDecoder::escapeTimeout * 2;
    decoder.timeout(now);
    drain(decoder, keys);
    require(!decoder.deadline().has_value());
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KeyDecoder decoder;
    auto now = KeyDecoder::Clock::time_point{};
    const std::vector<Key> keys = decodeRandom(decoder, now, data, size);
    require(keys.size() <= size);
    for (const Key& key : keys) {
        require(key.name != KeyName::Function || (key.code >= 1 && key.code <= 12));
    }
    const std::vector<Key> injected = decodeInjection(decoder, now);
    require(!injected.empty() && injected.back() == Key::named(KeyName::CtrlLeft));
    for (const Key& key : injected) {
        require(key.name != KeyName::Character);
    }
    return 0;
}
