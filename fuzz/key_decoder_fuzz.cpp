// Random terminal bytes into the key decoder: it must never type a sequence's bytes
// as text, and every byte must be accounted for by at most one key.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/key_decoder.hpp"

using rectifier::Key;
using rectifier::KeyName;
using rectifier::platform::KeyDecoder;

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

// The first byte of the input is a pause pattern: bit k set means the decoder's
// timeout expires after byte k, as when the user types slowly.
std::vector<Key> decode(const std::uint8_t* data, std::size_t size) {
    KeyDecoder decoder;
    std::vector<Key> keys;
    const std::uint8_t pauses = size > 0 ? data[0] : 0;
    auto now = KeyDecoder::Clock::time_point{};
    for (std::size_t i = 1; i < size; ++i) {
        decoder.feed(data[i], now);
        if ((pauses >> (i % 8)) & 1) {
            now += KeyDecoder::escapeTimeout * 2;
            decoder.timeout(now);
        }
        while (const auto key = decoder.nextKey()) keys.push_back(*key);
    }
    now += KeyDecoder::escapeTimeout * 2;
    decoder.timeout(now);
    while (const auto key = decoder.nextKey()) keys.push_back(*key);
    require(!decoder.deadline().has_value());
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<Key> keys = decode(data, size);
    require(keys.size() <= size + 1);
    // Without a pause between them, ESC and '[' always begin a sequence: the two
    // can never come out as the characters Esc and '['.
    if (size > 0 && data[0] == 0) {
        for (std::size_t i = 1; i < keys.size(); ++i) {
            require(!(keys[i - 1] == Key::character(27) && keys[i] == Key::character('[')));
        }
    }
    for (const Key& key : keys) {
        require(key.name != KeyName::Function || (key.code >= 1 && key.code <= 12));
    }
    return 0;
}
