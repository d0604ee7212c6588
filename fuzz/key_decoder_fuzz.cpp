// Random terminal bytes into the key decoder: whatever state they leave it in, the
// bytes of an escape sequence that follow are never typed as text, and every byte is
// accounted for by at most one key.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/key_decoder.hpp"
#include "testing/fuzz_require.hpp"
#include "testing/key_decoding.hpp"

using rectifier::Key;
using rectifier::KeyName;
using rectifier::platform::KeyDecoder;
using rectifier::test_support::require;

// The first byte of the input is the pause pattern.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KeyDecoder decoder;
    auto now = KeyDecoder::Clock::time_point{};
    const std::uint8_t pauses = size > 0 ? data[0] : 0;
    const std::string_view bytes = size > 0 ? std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1) : "";
    const std::vector<Key> keys = rectifier::test_support::decodeWithPauses(decoder, now, pauses, bytes);
    require(keys.size() <= size);
    for (const Key& key : keys) {
        require(key.name != KeyName::Function || (key.code >= 1 && key.code <= 12));
    }
    rectifier::test_support::requireSequencesNotTyped(decoder, now);
    return 0;
}
