#pragma once
// The character set the terminal works in, taken from the locale as Unix terminal
// programs take it. UTF-8 shows every code page 866 byte as its glyph. KOI8-R,
// KOI8-U, CP1251, ISO-8859-5 and code page 866 itself show the glyphs they have;
// any other set is taken for ASCII. Everything is worked out once, into tables, so
// a cell or a key costs one look-up.
//
// What a set cannot show appears as "?" (the arrows as ^ v > <, the no-break space
// as a blank); the grid keeps the true byte. No byte sent for a cell is ever a
// control: C0, DEL, a byte the set itself reads as a control, nor 0x9B, which 8-bit
// terminals (the Linux console among them) take for CSI in any set. Code page 866's
// Ы is that byte, so on a code page 866 terminal it shows as "?".

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace rectifier::platform {

// The codeset part of a locale name, language[_territory][.codeset][@modifier]:
// "UTF-8" for "ru_RU.UTF-8@euro"; empty when the name has none.
std::string_view localeNameCodeset(std::string_view localeName);

// Whether the environment names no locale, or the C or POSIX one (a fresh container,
// ssh without LANG): that says nothing of the set the terminal uses.
bool environmentLocaleIsPlain();

class TerminalCharacterSet {
public:
    // UTF-8, the main case: every glyph of the code page 866 table.
    static TerminalCharacterSet utf8();
    // Plain ASCII: the glyphs 32 to 126, "?" or a look-alike for the rest. Keys are
    // still read as UTF-8: an ASCII terminal sends no byte above 127, and one that
    // does is most likely a UTF-8 terminal left in the C locale.
    static TerminalCharacterSet ascii();
    // The set a locale's codeset name (as nl_langinfo(CODESET) gives it) stands
    // for; ASCII for a name not supported or a set the C library cannot convert.
    static TerminalCharacterSet forCodeset(std::string_view codeset);
    // The set of the locale the environment names (LC_ALL, LC_CTYPE, LANG), found
    // without changing the program's own locale. A locale that is not installed (a
    // fresh container, a session over ssh) is still a terminal in the set its name
    // gives: the codeset part of the first of those variables that is set. ASCII
    // when that name has none.
    static TerminalCharacterSet fromEnvironment();

    // The bytes that show code page 866 byte `code` on the terminal: one UTF-8
    // character or one byte of the set, printable. Valid as long as this set.
    std::string_view encode(std::uint8_t code) const {
        const Glyph& glyph = glyphs_[code];
        return {glyph.bytes.data(), glyph.size};
    }
    // Whether keys arrive as UTF-8 (the key decoder reads it itself).
    bool typesUtf8() const { return typesUtf8_; }
    // Whether the terminal shows UTF-8: every character, not only code page 866's.
    bool showsUtf8() const { return showsUtf8_; }
    // The code page 866 byte of `byte` (128 to 255) typed on a single-byte
    // terminal; nothing when its character has none.
    std::optional<std::uint8_t> decode(std::uint8_t byte) const;

private:
    struct Glyph {
        std::array<char, 3> bytes{};
        std::uint8_t size = 0;
    };

    TerminalCharacterSet() = default;
    static std::optional<TerminalCharacterSet> singleByte(const char* iconvName);
    void setGlyph(std::uint8_t code, std::string_view bytes);

    std::array<Glyph, 256> glyphs_{};
    std::array<std::uint8_t, 128> typed_{};  // for bytes 128..255; 0: no code page 866 byte
    bool typesUtf8_ = true;
    bool showsUtf8_ = false;
};

}  // namespace rectifier::platform
