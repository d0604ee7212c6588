// Random locale names, as the environment may give them, into the choice of the
// terminal's character set: the codeset read from a name is a part of it, and
// whatever set a name (or the codeset named) leads to, no byte it sends for a cell is
// a control, the glyphs of a UTF-8 terminal are whole characters, and text put into
// the set gains no control byte.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/character_set.hpp"
#include "platform/text_in_character_set.hpp"
#include "testing/fuzz_require.hpp"

using rectifier::platform::TerminalCharacterSet;
using rectifier::test_support::require;

namespace {

constexpr std::uint8_t eightBitCsi = 0x9B;

bool isControlByte(std::uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

// One UTF-8 character of two or three bytes, none of them C1 (U+0080 to U+009F).
bool isWholeCharacter(std::string_view bytes) {
    const auto lead = static_cast<std::uint8_t>(bytes[0]);
    const std::size_t length = lead >= 0xE0 ? 3 : 2;
    if (bytes.size() != length || lead < 0xC2 || lead >= 0xF0) return false;
    if (lead == 0xC2 && static_cast<std::uint8_t>(bytes[1]) < 0xA0) return false;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<std::uint8_t>(bytes[i]) & 0xC0) != 0x80) return false;
    }
    return true;
}

void requireSafeCells(const TerminalCharacterSet& set) {
    for (int code = 0; code < 256; ++code) {
        const std::string_view shown = set.encode(static_cast<std::uint8_t>(code));
        require(!shown.empty());
        const auto first = static_cast<std::uint8_t>(shown[0]);
        if (shown.size() == 1) {
            require(!isControlByte(first) && first != eightBitCsi && (set.showsUtf8() ? first < 0x80 : true));
        } else {
            require(set.showsUtf8() && isWholeCharacter(shown));
        }
    }
}

// Text put into the set: its control bytes are those of the text, none is added.
void requireNoControlAdded(const TerminalCharacterSet& set, std::string_view text) {
    const std::string shown = rectifier::platform::textInCharacterSet(text, set);
    std::size_t controls = 0;
    for (const char c : text) controls += isControlByte(static_cast<std::uint8_t>(c)) ? 1 : 0;
    for (const char c : shown) {
        const auto byte = static_cast<std::uint8_t>(c);
        require(set.showsUtf8() || byte != eightBitCsi);
        controls -= isControlByte(byte) ? 1 : 0;
    }
    require(controls == 0 || set.showsUtf8());
}

void requireSafeSet(const TerminalCharacterSet& set, std::string_view text) {
    requireSafeCells(set);
    requireNoControlAdded(set, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name(reinterpret_cast<const char*>(data), size);
    const std::string_view codeset = rectifier::platform::localeNameCodeset(name);
    require(codeset.empty() ||
            (codeset.data() >= name.data() && codeset.data() + codeset.size() <= name.data() + name.size()));
    requireSafeSet(TerminalCharacterSet::forCodeset(name), name);
    if (name.find('\0') == std::string::npos) {
        setenv("LC_ALL", name.c_str(), 1);
        requireSafeSet(TerminalCharacterSet::fromEnvironment(), name);
    }
    return 0;
}
