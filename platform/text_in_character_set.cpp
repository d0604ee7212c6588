#include "platform/text_in_character_set.hpp"

#include <array>
#include <optional>
#include <utility>

#include "console/code_page_866.hpp"

namespace rectifier::platform {

namespace {

// The character at `i` of well-formed UTF-8 (one to three bytes), advancing `i`;
// nothing for a byte that does not start one, an overlong form or a surrogate.
std::optional<char32_t> nextCharacter(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    const int extra = lead >= 0xE0 && lead < 0xF0 ? 2 : lead >= 0xC0 && lead < 0xE0 ? 1 : 0;
    if (extra == 0 || i + static_cast<std::size_t>(extra) > text.size()) return std::nullopt;
    char32_t c = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (next & 0x3F);
        ++i;
    }
    // An overlong form would pass a control byte (ESC among them) as ASCII; a surrogate
    // is no character.
    const char32_t smallest = extra == 1 ? 0x80 : 0x800;
    if (c < smallest || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    return c;
}

// The plain spellings of the characters outside a set that the command line writes.
std::string_view plainSpelling(char32_t c) {
    static constexpr std::array<std::pair<char32_t, std::string_view>, 6> spellings{{
        {U'Ω', "Ohm"},
        {U'µ', "u"},
        {U'Ш', "SH"},
        {U'Л', "L"},
        {U'О', "O"},
        {U'П', "P"},
    }};
    for (const auto& [character, spelling] : spellings) {
        if (character == c) return spelling;
    }
    return "?";
}

}  // namespace

std::string textInCharacterSet(std::string_view utf8, const TerminalCharacterSet& set) {
    if (set.showsUtf8()) return std::string(utf8);
    std::string text;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = nextCharacter(utf8, i);
        if (c && *c < 0x80) {  // ASCII, line ends included, is the same in every set
            text += static_cast<char>(*c);
            continue;
        }
        const auto code = c ? cp866ByteOf(*c) : std::nullopt;
        const std::string_view shown = code ? set.encode(*code) : std::string_view("?");
        text += shown == "?" && c ? plainSpelling(*c) : shown;
    }
    return text;
}

}  // namespace rectifier::platform
