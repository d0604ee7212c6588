#pragma once
// What the key decoder's fuzz targets feed it: random bytes with pauses between them,
// then escape sequences that would clear the screen or retitle the window if they
// were typed as text.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/key_decoder.hpp"
#include "testing/fuzz_require.hpp"

namespace rectifier::test_support {

inline void drainKeys(platform::KeyDecoder& decoder, std::vector<Key>& keys) {
    while (const auto key = decoder.nextKey()) keys.push_back(*key);
}

// `bytes` fed in order; bit k of `pauses` set means the decoder's timeout expires
// after byte k (counted from 1, modulo 8), as when the user types slowly.
inline std::vector<Key> decodeWithPauses(platform::KeyDecoder& decoder, platform::KeyDecoder::Clock::time_point& now,
                                         std::uint8_t pauses, std::string_view bytes) {
    std::vector<Key> keys;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        decoder.feed(static_cast<std::uint8_t>(bytes[i]), now);
        if ((pauses >> ((i + 1) % 8)) & 1) {
            now += platform::KeyDecoder::escapeTimeout * 2;
            decoder.timeout(now);
        }
        drainKeys(decoder, keys);
    }
    return keys;
}

// Whatever state the decoder was left in, a pause and then sequences that would clear
// the screen or retitle the window end as keys, none of them typed text, the last one
// Ctrl-Left, with nothing left pending.
inline void requireSequencesNotTyped(platform::KeyDecoder& decoder, platform::KeyDecoder::Clock::time_point& now) {
    std::vector<Key> keys;
    now += platform::KeyDecoder::escapeTimeout * 2;
    decoder.timeout(now);
    drainKeys(decoder, keys);
    keys.clear();
    for (const char byte : std::string_view("\x1b[2J\x1b]0;x\x07\x1b[1;5D")) {
        decoder.feed(static_cast<std::uint8_t>(byte), now);
    }
    now += platform::KeyDecoder::escapeTimeout * 2;
    decoder.timeout(now);
    drainKeys(decoder, keys);
    require(!decoder.deadline().has_value());
    require(!keys.empty() && keys.back() == Key::named(KeyName::CtrlLeft));
    for (const Key& key : keys) require(key.name != KeyName::Character);
}

}  // namespace rectifier::test_support
