// The pieces of a terminal that cannot be drawn on: which TERM values can be drawn
// on, the keys of the lines typed in its set, and the printed bytes shown in it.

#include "platform/line_terminal.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "testing/fake_devices.hpp"

namespace rectifier::platform {
namespace {

TEST(LineTerminalType, OnlyASetTermOtherThanDumbIsDrawnOn) {
    EXPECT_FALSE(drawsEscapeSequences(nullptr));
    EXPECT_FALSE(drawsEscapeSequences(""));
    EXPECT_FALSE(drawsEscapeSequences("dumb"));
    EXPECT_TRUE(drawsEscapeSequences("xterm-256color"));
    EXPECT_TRUE(drawsEscapeSequences("linux"));
}

std::vector<Key> keysOf(std::string_view typed, const TerminalCharacterSet& set) {
    test_support::FakeKeySource bytes;
    bytes.type(typed);
    TypedLineKeys keys(bytes, set);
    std::vector<Key> read;
    while (const auto key = keys.readKey()) read.push_back(*key);
    return read;
}

TEST(TypedLineKeys, CharactersBecomeTheirCodePage866BytesAndControlsStayAsTyped) {
    const auto c = [](int code) { return Key::character(static_cast<std::uint8_t>(code)); };
    const Key other = Key::named(KeyName::Other);
    // П, a character cut short by "1", Enter, €, an unfinished character at the end.
    EXPECT_EQ(keysOf("\xD0\x9F\xD0" "1\r\xE2\x82\xAC\xD0", TerminalCharacterSet::utf8()),
              (std::vector<Key>{c(0x8F), c('1'), c(13), other}));
    EXPECT_EQ(keysOf("\xF0\x7F\x1B", TerminalCharacterSet::forCodeset("KOI8-R")),
              (std::vector<Key>{c(0x8F), c(0x7F), c(0x1B)}));
}

TEST(CharacterSetOutput, LineEndsAndTheBellActEveryOtherByteShowsItsGlyph) {
    test_support::StringOutput terminal;
    CharacterSetOutput utf8(terminal, TerminalCharacterSet::utf8());
    utf8.write("\x8F\x19\r\n\a\x01");
    EXPECT_EQ(terminal.bytes, "П↓\r\n\a☺");
    terminal.bytes.clear();
    CharacterSetOutput koi8(terminal, TerminalCharacterSet::forCodeset("KOI8-R"));
    koi8.write("\x8F\x19\x1B\r\n");
    EXPECT_EQ(terminal.bytes, "\xF0v<\r\n");  // П, ↓ and ← as KOI8-R shows them
    koi8.flush();
    EXPECT_EQ(terminal.flushes, 1);
}

}  // namespace
}  // namespace rectifier::platform
