// The terminal's character sets: UTF-8 shows every code page 866 byte as its
// printable glyph; a single-byte set shows what it has, "?" for the rest and never
// a control byte, and what it shows comes back as the same byte when typed.

#include "platform/character_set.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/code_page_866.hpp"
#include "platform/key_decoder.hpp"
#include "platform/renderer.hpp"
#include "testing/scoped_variable.hpp"
#include "testing/text_files.hpp"

namespace rectifier::platform {
namespace {

using test_support::convertText;
using test_support::ScopedVariable;

constexpr Key other = Key::named(KeyName::Other);

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// The code point of `bytes` when they are exactly one well-formed UTF-8 character.
std::optional<char32_t> decodeUtf8(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3 : 0;
    if (length == 0 || bytes.size() != length) return std::nullopt;
    char32_t c = length == 1 ? lead : lead & (length == 2 ? 0x1F : 0x0F);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    if (length == 3 && c < 0x800) return std::nullopt;
    return c;
}

std::string byteText(int byte) { return std::string(1, static_cast<char>(byte)); }

// The keys a decoder reading `set` gives for `bytes`, typed in one go.
std::vector<Key> typed(const TerminalCharacterSet& set, std::string_view bytes) {
    KeyDecoder decoder(set);
    for (const char byte : bytes) decoder.feed(static_cast<std::uint8_t>(byte), {});
    std::vector<Key> keys;
    while (const auto key = decoder.nextKey()) keys.push_back(*key);
    return keys;
}

TEST(Utf8CharacterSet, EveryCodeShowsAsItsGlyphAndNoneIsAControl) {
    const auto set = TerminalCharacterSet::utf8();
    for (int code = 0; code < 256; ++code) {
        const auto glyph = decodeUtf8(set.encode(static_cast<std::uint8_t>(code)));
        ASSERT_TRUE(glyph) << code;
        EXPECT_EQ(*glyph, cp866Glyphs[static_cast<std::size_t>(code)]) << code;
        EXPECT_FALSE(isControl(*glyph)) << code;
    }
}

TEST(Utf8CharacterSet, TheUpperHalfAgreesWithTheCLibrarysCodePage866) {
    const auto set = TerminalCharacterSet::utf8();
    for (int code = 0x80; code < 256; ++code) {
        const auto expected = convertText("CP866", "UTF-8", byteText(code));
        ASSERT_TRUE(expected) << code;
        EXPECT_EQ(set.encode(static_cast<std::uint8_t>(code)), *expected) << code;
    }
}

// A single-byte set by its locale codeset name and its name for iconv.
struct SingleByteCase {
    const char* codeset;
    const char* iconvName;
};

void PrintTo(const SingleByteCase& set, std::ostream* out) { *out << set.codeset; }

class SingleByteSet : public ::testing::TestWithParam<SingleByteCase> {
protected:
    const TerminalCharacterSet set = TerminalCharacterSet::forCodeset(GetParam().codeset);
};

TEST_P(SingleByteSet, NoCodeSendsAControlByte) {
    ASSERT_FALSE(set.typesUtf8());
    for (int code = 0; code < 256; ++code) {
        const std::string_view bytes = set.encode(static_cast<std::uint8_t>(code));
        ASSERT_EQ(bytes.size(), 1u) << code;
        const auto byte = static_cast<unsigned char>(bytes[0]);
        EXPECT_TRUE(byte >= 0x20 && byte != 0x7F && byte != 0x9B) << code;
        if (byte >= 0x80) {
            const auto shown = convertText(GetParam().iconvName, "UTF-8", bytes);
            ASSERT_TRUE(shown) << code;
            EXPECT_FALSE(isControl(decodeUtf8(*shown).value_or(0))) << code;
        }
    }
}

// cp866 byte -> the set's byte -> the key typed with it -> the same cp866 byte,
// and the byte shows the true glyph, wherever the set has it.
TEST_P(SingleByteSet, WhatItShowsIsTheGlyphAndIsTypedBackAsTheSameByte) {
    const auto utf8 = TerminalCharacterSet::utf8();
    for (int code = 0x20; code < 256; ++code) {
        const auto cp866 = static_cast<std::uint8_t>(code);
        const std::string_view bytes = set.encode(cp866);
        if (code == 0x7F || bytes == "?") continue;
        EXPECT_EQ(convertText(GetParam().iconvName, "UTF-8", bytes), std::string(utf8.encode(cp866))) << code;
        EXPECT_EQ(typed(set, bytes), std::vector<Key>{Key::character(cp866)}) << code;
    }
}

TEST_P(SingleByteSet, ShowsEveryRussianLetter) {
    for (int code = 0x80; code <= 0xF1; ++code) {
        if (code >= 0xB0 && code < 0xE0) continue;                                   // box drawing
        if (code == 0x9B && std::string(GetParam().iconvName) == "CP866") continue;  // Ы is 8-bit CSI
        EXPECT_NE(set.encode(static_cast<std::uint8_t>(code)), "?") << code;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, SingleByteSet,
                         ::testing::Values(SingleByteCase{"KOI8-R", "KOI8-R"}, SingleByteCase{"KOI8-U", "KOI8-U"},
                                           SingleByteCase{"CP1251", "CP1251"},
                                           SingleByteCase{"ISO-8859-5", "ISO-8859-5"},
                                           SingleByteCase{"IBM866", "CP866"}));

struct ShownCase {
    const char* codeset;
    std::uint8_t code;
    std::string shown;
};

TEST(SingleByteSets, ShowTheGlyphsTheyHaveAndAStandInForTheRest) {
    const std::vector<ShownCase> cases = {
        {"KOI8-R", 0x8F, "\xF0"},      // П
        {"KOI8-R", 0xB0, "\x90"},      // ░: a graphic of KOI8-R, though in 0x80..0x9F
        {"KOI8-R", 0xF2, "?"},         // Є is Ukrainian,
        {"KOI8-U", 0xF2, "\xB4"},      // which KOI8-U has
        {"CP1251", 0x8F, "\xCF"},      // П
        {"CP1251", 0xB0, "?"},         // ░
        {"CP1251", 0x07, "\x95"},      // •, a picture the set has
        {"CP1251", 0x01, "?"},         // ☺
        {"ISO-8859-5", 0x8F, "\xBF"},  // П
        {"ISO-8859-5", 0xFF, "\xA0"},  // no-break space
        {"IBM866", 0x8F, "\x8F"},      // П
        {"IBM866", 0x9B, "?"},         // Ы: byte 0x9B is CSI on 8-bit terminals
        {"KOI8-R", 0x19, "v"},         // ↓ of the load characteristic's rows
        {"IBM866", 0x1B, "<"},         // ← (the code of ESC)
        {"KOI8-R", 0x7F, "?"},         // ⌂
    };
    for (const auto& [codeset, code, shown] : cases) {
        EXPECT_EQ(TerminalCharacterSet::forCodeset(codeset).encode(code), shown) << codeset << " " << int{code};
    }
}

struct TypedCase {
    const char* codeset;
    std::string bytes;
    std::vector<Key> keys;
};

TEST(SingleByteSets, TypedBytesBecomeTheirCodePage866Keys) {
    const std::vector<TypedCase> cases = {
        {"KOI8-R", "\xF0\xEC", {Key::character(0x8F), Key::character(0x8B)}},  // ПЛ
        {"CP1251", "\xCF\xCB", {Key::character(0x8F), Key::character(0x8B)}},
        {"ISO-8859-5", "\xBF\xBB", {Key::character(0x8F), Key::character(0x8B)}},
        {"IBM866", "\x9B", {Key::character(0x9B)}},                 // Ы typed is taken, though shown as "?"
        {"KOI8-U", "\xB4", {Key::character(0xF2)}},                 // Є
        {"KOI8-R", "\x9B", {other}},                                // ⌡: no code page 866 byte
        {"CP1251", "\x98", {other}},                                // no character at all
        {"ISO-8859-5", "\x85", {other}},                            // a C1 control
        {"KOI8-R", "\x1b\xF0\xEC", {other, Key::character(0x8B)}},  // Alt-П, then Л kept
        {"KOI8-R", "\x1b[A\xF0", {Key::named(KeyName::Up), Key::character(0x8F)}},
    };
    for (const auto& [codeset, bytes, keys] : cases) {
        EXPECT_EQ(typed(TerminalCharacterSet::forCodeset(codeset), bytes), keys) << codeset;
    }
}

struct CodesetCase {
    const char* codeset;
    std::string shownPe;  // how П shows
    bool typesUtf8;
};

// Codeset names are matched loosely; anything unsupported is taken for ASCII.
TEST(CodesetNames, NameTheSetOrFallBackToAscii) {
    const std::vector<CodesetCase> cases = {
        {"UTF-8", "\xD0\x9F", true},   {"utf8", "\xD0\x9F", true},
        {"koi8r", "\xF0", false},      {"KOI8-R", "\xF0", false},
        {"cp1251", "\xCF", false},     {"CP-1251", "\xCF", false},
        {"ANSI_X3.4-1968", "?", true}, {"ISO-8859-1", "?", true},
        {"EUC-JP", "?", true},         {"", "?", true},
    };
    for (const auto& [codeset, shownPe, typesUtf8] : cases) {
        const auto set = TerminalCharacterSet::forCodeset(codeset);
        EXPECT_EQ(set.encode(0x8F), shownPe) << codeset;
        EXPECT_EQ(set.typesUtf8(), typesUtf8) << codeset;
    }
}

TEST(LocaleNames, TheCodesetIsBetweenTheDotAndTheModifier) {
    const std::vector<std::pair<std::string_view, std::string_view>> cases = {
        {"en_US.UTF-8", "UTF-8"},
        {"ru_RU.utf8", "utf8"},
        {"ru_RU.KOI8-R", "KOI8-R"},
        {"be_BY.CP1251@latin", "CP1251"},
        {"uk_UA.koi8u", "koi8u"},
        {"ru_RU", ""},
        {"sr_RS@latin", ""},
        {"C", ""},
        {"", ""},
    };
    for (const auto& [name, codeset] : cases) EXPECT_EQ(localeNameCodeset(name), codeset) << name;
}

TEST(AsciiCharacterSet, ShowsPrintableAsciiOnlyAndReadsKeysAsUtf8) {
    const auto set = TerminalCharacterSet::ascii();
    for (int code = 0; code < 256; ++code) {
        const std::string_view bytes = set.encode(static_cast<std::uint8_t>(code));
        ASSERT_EQ(bytes.size(), 1u) << code;
        EXPECT_TRUE(bytes[0] >= 0x20 && bytes[0] < 0x7F) << code;
        if (code >= 0x20 && code < 0x7F) {
            EXPECT_EQ(bytes, byteText(code)) << code;
        }
    }
    EXPECT_EQ(set.encode(0x19), "v");
    EXPECT_EQ(set.encode(0xFF), " ");  // no-break space
    EXPECT_EQ(typed(set, "\xD0\x9F"), std::vector<Key>{Key::character(0x8F)});
}

TEST(EnvironmentCharacterSet, FollowsTheLocaleAndLeavesTheProgramsLocaleAlone) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    {
        const ScopedVariable locale("LC_ALL", "C.UTF-8");
        EXPECT_TRUE(TerminalCharacterSet::fromEnvironment().typesUtf8());
        EXPECT_EQ(TerminalCharacterSet::fromEnvironment().encode(0x8F), "\xD0\x9F");
    }
    {
        const ScopedVariable locale("LC_ALL", "C");
        EXPECT_EQ(TerminalCharacterSet::fromEnvironment().encode(0x8F), "?");
    }
    {
        const ScopedVariable locale("LC_ALL", "xx_XX.NOT-INSTALLED");
        EXPECT_EQ(TerminalCharacterSet::fromEnvironment().encode(0x8F), "?");
    }
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
}

// Locale names no system has installed: the set comes from the first of LC_ALL,
// LC_CTYPE and LANG that is set (an empty one counts as not set).
TEST(EnvironmentCharacterSet, AnUninstalledLocaleIsTakenAtItsCodesetName) {
    struct Case {
        const char* all;
        const char* ctype;
        const char* lang;
        std::string_view shownPe;
    };
    const std::vector<Case> cases = {
        {"xx_XX.UTF-8", "xx_XX.KOI8-R", "xx_XX.CP1251", "\xD0\x9F"},
        {"", "xx_XX.koi8r", "xx_XX.UTF-8", "\xF0"},
        {"", "", "xx_XX.utf8", "\xD0\x9F"},
        {"", "", "xx_XX.CP1251@mod", "\xCF"},
        {"", "", "xx_XX", "?"},
        {"xx_XX.EUC-JP", "", "xx_XX.UTF-8", "?"},
    };
    for (const Case& c : cases) {
        const ScopedVariable all("LC_ALL", c.all);
        const ScopedVariable ctype("LC_CTYPE", c.ctype);
        const ScopedVariable lang("LANG", c.lang);
        EXPECT_EQ(TerminalCharacterSet::fromEnvironment().encode(0x8F), c.shownPe)
            << c.all << " / " << c.ctype << " / " << c.lang;
    }
}

TEST(RendererCharacterSet, CellsAreWrittenInTheTerminalsSet) {
    UndoLog undo;
    std::string written;
    Renderer renderer([&written](std::string_view bytes) { written += bytes; }, {25, 80}, undo,
                      TerminalCharacterSet::forCodeset("KOI8-R"));
    ScreenGrid grid;
    grid.at(1, 1).code = 0x8F;  // П
    grid.at(1, 2).code = 0x8B;  // Л
    grid.at(1, 3).code = 0xF2;  // Є, which KOI8-R lacks
    grid.at(1, 4).code = 0x1B;  // the picture of ESC, never the byte
    renderer.refresh(grid, {});
    EXPECT_EQ(written, "\x1b[?25l\x1b[0m\x1b[H\x1b[2J\xF0\xEC?<");
}

}  // namespace
}  // namespace rectifier::platform
