// Random terminal bytes into the key decoder of each character set the terminal may
// work in: in a single-byte set every letter typed is the code page 866 byte of a
// byte that came in, and whatever state the bytes leave the decoder in, the escape
// sequences that follow are never typed as text.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/character_set.hpp"
#include "platform/key_decoder.hpp"
#include "testing/fuzz_require.hpp"
#include "testing/key_decoding.hpp"

using rectifier::Key;
using rectifier::KeyName;
using rectifier::platform::KeyDecoder;
using rectifier::platform::TerminalCharacterSet;
using rectifier::test_support::require;

namespace {

// Every set the terminal may be found in, each worked out once.
const std::array<TerminalCharacterSet, 7>& characterSets() {
    static const std::array<TerminalCharacterSet, 7> sets = {
        TerminalCharacterSet::forCodeset("KOI8-R"),
        TerminalCharacterSet::forCodeset("KOI8-U"),
        TerminalCharacterSet::forCodeset("CP1251"),
        TerminalCharacterSet::forCodeset("ISO-8859-5"),
        TerminalCharacterSet::forCodeset("CP866"),
        TerminalCharacterSet::ascii(),
        TerminalCharacterSet::utf8(),
    };
    return sets;
}

// A letter above ASCII typed on a single-byte terminal is the set's reading of a byte
// that was sent.
void requireTypedFromSent(const TerminalCharacterSet& set, std::string_view bytes, const std::vector<Key>& keys) {
    if (set.typesUtf8()) return;
    std::array<bool, 256> typable{};
    for (const char c : bytes) {
        if (const auto code = set.decode(static_cast<std::uint8_t>(c))) typable[*code] = true;
    }
    for (const Key& key : keys) {
        if (key.name == KeyName::Character && key.code >= 0x80) require(typable[key.code]);
    }
}

}  // namespace

// The first byte chooses the set, the second is the pause pattern.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const TerminalCharacterSet& set = characterSets()[data[0] % characterSets().size()];
    KeyDecoder decoder(set);
    auto now = KeyDecoder::Clock::time_point{};
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::vector<Key> keys = rectifier::test_support::decodeWithPauses(decoder, now, data[1], bytes);
    require(keys.size() <= bytes.size());
    requireTypedFromSent(set, bytes, keys);
    rectifier::test_support::requireSequencesNotTyped(decoder, now);
    return 0;
}
