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
    EXPECT_EQ(keysOf("\xD0\x9F\xD0"
                     "1\r\xE2\x82\xAC\xD0",
                     TerminalCharacterSet::utf8()),
              (std::vector<Key>{c(0x8F), c('1'), c(13), other}));
    EXPECT_EQ(keysOf("\xF0\x7F", TerminalCharacterSet::forCodeset("KOI8-R")), (std::vector<Key>{c(0x8F), c(0x7F)}));
}

// Keys the terminal's line editing leaves in the line as escape sequences are dropped;
// a control byte cuts a sequence short and stays.
TEST(TypedLineKeys, EscapeSequencesOfKeysAreDroppedFromTheLine) {
    const struct {
        std::string_view typed;
        std::string_view kept;
    } cases[] = {
        {"1\x1b[D2\r", "12\r"},         // Left
        {"\x1b[1;5C3\r", "3\r"},        // Ctrl-Right
        {"\x1bOA4\x1b[[A5\r", "45\r"},  // SS3 Up, the Linux console's F1
        {"\x1b[15~\x1bx6\r", "6\r"},    // F5, Alt-x
        {"7\x1b\r", "7\r"},             // a lone Esc before the line end
        {"\x1b[\b8\r", "\b8\r"},        // cut short by a control byte
    };
    for (const auto& [typed, kept] : cases) {
        std::string read;
        for (const Key key : keysOf(typed, TerminalCharacterSet::utf8())) read += static_cast<char>(key.code);
        EXPECT_EQ(read, kept) << typed;
    }
}

TEST(TypedLineKeys, ABreakSentAsASignalComesFirstAsCtrlC) {
    test_support::FakeKeySource bytes;
    bytes.type("9");
    int breaks = 1;
    TypedLineKeys keys(bytes, TerminalCharacterSet::utf8(), {.takeBreak = [&] { return breaks-- > 0; }});
    EXPECT_EQ(keys.readKey(), Key::character(3));
    EXPECT_EQ(keys.readKey(), Key::character('9'));
    EXPECT_EQ(keys.readKey(), std::nullopt);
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
