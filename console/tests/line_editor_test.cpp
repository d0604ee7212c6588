#include "console/line_editor.hpp"

#include <gtest/gtest.h>

#include <string>

#include "console/code_page_866.hpp"
#include "console/screen.hpp"
#include "testing/fake_console.hpp"

namespace rectifier {
namespace {

// "ab|cd": the reply "abcd" with the cursor before "c".
ReplyEdit editOf(std::string_view pattern, bool insertMode = false) {
    // The bar's index is also the cursor, since only characters before it count: "ab|cd" gives 2,
    // and erasing the bar leaves "abcd" with the cursor on "c". A pattern must hold a bar. Without
    // one, find gives npos and erase throws std::out_of_range.
    const auto bar = pattern.find('|');
    std::string text(pattern);
    text.erase(bar, 1);
    return ReplyEdit{text, bar, insertMode};
}

// The inverse of editOf, so that one string comparison checks text and cursor together and a
// failure prints readably. A cursor equal to the text's length is valid and puts the bar at the
// end.
std::string patternOf(const ReplyEdit& edit) {
    std::string pattern = edit.text;
    pattern.insert(edit.cursor, 1, '|');
    return pattern;
}

// The cast goes through an unsigned byte so that a character above 127 would keep its code where
// char is signed, instead of turning negative.
constexpr Key character(char c) { return Key::character(static_cast<std::uint8_t>(c)); }
constexpr Key named(KeyName name) { return Key::named(name); }

// One row of the key table: the state before, the key, and the state and effect expected after it.
// The effect stands last with a default, so rows for keys that only edit can leave it out. The
// patterns are views, so whatever text a row names must outlive the tests.
struct KeyCase {
    const char* behaviour;
    std::string_view before;
    bool insertBefore;
    Key key;
    std::string_view after;
    bool insertAfter;
    KeyEffect effect = KeyEffect::None;
};

class EditorKey : public testing::TestWithParam<KeyCase> {};

// Effect, text with cursor, and insert mode are checked separately, so a key that edits rightly
// but forgets to change the mode still fails. The trace names the row.
TEST_P(EditorKey, ActsByTheKeyTable) {
    const KeyCase& c = GetParam();
    SCOPED_TRACE(c.behaviour);
    ReplyEdit edit = editOf(c.before, c.insertBefore);
    EXPECT_EQ(applyKey(edit, c.key), c.effect);
    EXPECT_EQ(patternOf(edit), c.after);
    EXPECT_EQ(edit.insertMode, c.insertAfter);
}

// These texts are joined at run time, and KeyCase keeps only views of them. They are therefore
// named objects that live as long as the program; a temporary in a row would leave its view
// dangling.
const std::string cyrillic = std::string("x") + std::string("ПЛ"_cp866) + "y";
const std::string cyrillicAtStart = "|" + cyrillic;
const std::string cyrillicAtEnd = cyrillic + "|";
const std::string cyrillicBeforeY = std::string("x") + std::string("ПЛ"_cp866) + "|y";
const std::string typedCyrillic = std::string("a") + std::string("Ж"_cp866) + "|";

INSTANTIATE_TEST_SUITE_P(
    Table, EditorKey,
    testing::Values(
        KeyCase{"append", "ab|", false, character('x'), "abx|", false},
        KeyCase{"overwrite", "a|bc", false, character('x'), "ax|c", false},
        KeyCase{"insert", "a|bc", true, character('x'), "ax|bc", true},
        KeyCase{"cyrillic letter", "a|", false, Key::character(0x86), typedCyrillic, false},
        KeyCase{"ctrl-a typed", "|", false, Key::character(1), "\x01|", false},
        KeyCase{"ctrl-z typed", "|", false, Key::character(26), "\x1a|", false},
        KeyCase{"enter", "a|b", true, Key::character(13), "a|b", false, KeyEffect::Finish},
        KeyCase{"backspace", "ab|c", true, Key::character(8), "a|c", true},
        KeyCase{"backspace at start", "|abc", false, Key::character(8), "|bc", false},
        KeyCase{"backspace on empty", "|", false, Key::character(8), "|", false},
        KeyCase{"delete", "a|bc", true, named(KeyName::Delete), "a|c", true},
        KeyCase{"delete at end", "abc|", false, named(KeyName::Delete), "abc|", false},
        KeyCase{"left", "ab|", true, named(KeyName::Left), "a|b", false},
        KeyCase{"ctrl-] left", "ab|", false, Key::character(29), "a|b", false},
        KeyCase{"left at start", "|ab", true, named(KeyName::Left), "|ab", false},
        KeyCase{"right", "a|b", true, named(KeyName::Right), "ab|", false},
        KeyCase{"ctrl-\\ right", "a|b", false, Key::character(28), "ab|", false},
        KeyCase{"right at end types a blank", "ab|", true, named(KeyName::Right), "ab |", false},
        KeyCase{"home", "ab|c", true, named(KeyName::Home), "|abc", false},
        KeyCase{"ctrl-k home", "ab|c", false, Key::character(11), "|abc", false},
        KeyCase{"end", "a|bc", true, named(KeyName::End), "abc|", false},
        KeyCase{"ctrl-n end", "a|bc", false, Key::character(14), "abc|", false},
        KeyCase{"word left from a word's end", "ab  cd|", true, named(KeyName::CtrlLeft), "ab  |cd", false},
        KeyCase{"word left inside a word", "ab  c|d", false, named(KeyName::CtrlLeft), "ab  |cd", false},
        KeyCase{"word left from a word's start", "ab  |cd", false, Key::character(2), "|ab  cd", false},
        KeyCase{"word left over separators", "ab.,|", false, Key::character(2), "|ab.,", false},
        KeyCase{"cyrillic separates words", cyrillicAtEnd, false, Key::character(2), cyrillicBeforeY, false},
        KeyCase{"word right", "|ab  cd", true, named(KeyName::CtrlRight), "ab  |cd", false},
        KeyCase{"word right from the last word", "ab  |cd", false, Key::character(6), "ab  cd|", false},
        KeyCase{"word right over cyrillic", cyrillicAtStart, false, Key::character(6), cyrillicBeforeY, false},
        KeyCase{"ctrl-end", "ab|cd", true, named(KeyName::CtrlEnd), "ab|", false},
        KeyCase{"ctrl-e", "ab|cd", false, Key::character(5), "ab|", false},
        KeyCase{"esc", "ab|cd", true, Key::character(27), "|", false},
        KeyCase{"ctrl-u", "ab|cd", false, Key::character(21), "|", false},
        KeyCase{"tab from the start", "|", false, Key::character(9), "        |", false},
        KeyCase{"tab to the next multiple of 8", "abc|", false, Key::character(9), "abc     |", false},
        KeyCase{"tab at a multiple of 8", "abcdefgh|", false, Key::character(9), "abcdefgh        |", false},
        KeyCase{"tab overwrites", "a|bcdefghij", false, Key::character(9), "a       |ij", false},
        KeyCase{"tab inserts", "a|b", true, Key::character(9), "a       |b", true},
        KeyCase{"insert on", "a|b", false, named(KeyName::Insert), "a|b", true},
        KeyCase{"ctrl-r insert off", "a|b", true, Key::character(18), "a|b", false},
        KeyCase{"ctrl-t", "a|b", true, Key::character(20), "a|b", true, KeyEffect::ToggleFunctionKeyLine},
        KeyCase{"ctrl-c", "a|b", true, Key::character(3), "a|b", false, KeyEffect::Break},
        KeyCase{"ctrl-break", "a|b", false, named(KeyName::CtrlBreak), "a|b", false, KeyEffect::Break},
        KeyCase{"ctrl-j", "a|b", true, Key::character(10), "a|b", false},
        KeyCase{"ctrl-enter", "a|b", true, named(KeyName::CtrlEnter), "a|b", false},
        KeyCase{"f1", "a|b", true, Key::function(1), "a|b", true},
        KeyCase{"f12", "a|b", true, Key::function(12), "a|b", true},
        KeyCase{"up", "a|b", true, named(KeyName::Up), "a|b", true, KeyEffect::Bell},
        KeyCase{"down", "a|b", false, named(KeyName::Down), "a|b", false, KeyEffect::Bell},
        KeyCase{"page up", "a|b", false, named(KeyName::PageUp), "a|b", false, KeyEffect::Bell},
        KeyCase{"page down", "a|b", false, named(KeyName::PageDown), "a|b", false, KeyEffect::Bell},
        KeyCase{"ctrl-home", "a|b", true, named(KeyName::CtrlHome), "a|b", true, KeyEffect::Bell},
        KeyCase{"shift-tab", "a|b", false, named(KeyName::ShiftTab), "a|b", false, KeyEffect::Bell},
        KeyCase{"alt letter", "a|b", false, named(KeyName::Other), "a|b", false, KeyEffect::Bell},
        KeyCase{"ctrl-g", "a|b", false, Key::character(7), "a|b", false, KeyEffect::Bell},
        KeyCase{"ctrl-l", "a|b", false, Key::character(12), "a|b", false, KeyEffect::Bell},
        KeyCase{"code 0", "a|b", false, Key::character(0), "a|b", false, KeyEffect::Bell},
        KeyCase{"code 30", "a|b", false, Key::character(30), "a|b", false, KeyEffect::Bell},
        KeyCase{"code 31", "a|b", false, Key::character(31), "a|b", false, KeyEffect::Bell},
        KeyCase{"byte 127", "a|b", true, Key::character(127), "a|b", true, KeyEffect::Bell}));

// The length limit: a key that would make the reply longer than 255 is refused.
TEST(EditorLimit, RefusesWhatWouldPassTheLimit) {
    const std::string full(maximumReplyLength, 'x');
    // Each of these would add one character at the end of a full reply: the letter itself, the
    // blank typed by Right, and a single blank for Tab, since 255 is one short of a multiple of 8.
    const Key refused[] = {character('y'), named(KeyName::Right), Key::character(9)};
    for (const Key key : refused) {
        ReplyEdit edit{full, full.size(), false};
        EXPECT_EQ(applyKey(edit, key), KeyEffect::Bell);
        // The whole edit is compared, because a refused key must leave the cursor and the mode
        // alone as well as the text.
        EXPECT_EQ(edit, (ReplyEdit{full, full.size(), false}));
    }
    // In insert mode the limit applies in the middle of the text too, as the letter would push the
    // last character to place 256.
    ReplyEdit inserting{full, 3, true};
    EXPECT_EQ(applyKey(inserting, character('y')), KeyEffect::Bell);
    EXPECT_EQ(inserting.text, full);

    // Overwriting replaces a character and keeps the length at 255, so a full reply can still be
    // corrected.
    ReplyEdit overwriting{full, 3, false};
    EXPECT_EQ(applyKey(overwriting, character('y')), KeyEffect::None);
    EXPECT_EQ(overwriting.text.substr(0, 5), "xxxyx");

    ReplyEdit tabNearTheLimit{std::string(250, 'x'), 250, false};  // 6 blanks would make 256
    EXPECT_EQ(applyKey(tabNearTheLimit, Key::character(9)), KeyEffect::Bell);
    // Tab is refused as a whole: the 5 blanks that would still fit are not typed either.
    EXPECT_EQ(tabNearTheLimit.text.size(), 250u);
}

// A console at the terminal, whose keys are queued by the test.
struct EditorScreen : test_support::FakeConsoleTest<Screen, ConsoleMode::Terminal> {
    // The position must be set before the call, because readReply takes the start of the reply
    // from the console. The result is empty when the keys run out before Enter.
    std::optional<std::string> readFrom(PrintPosition start) {
        console.setPosition(start);
        return readReply(console);
    }
    // A visible cursor, by default the underline of overwrite mode; insert mode shows the block.
    static CursorView cursorAt(int row, int column, CursorShape shape = CursorShape::Underline) {
        return CursorView{true, shape, row, column};
    }
};

TEST_F(EditorScreen, DrawsTheReplyAndPutsTheCursorAtTheEditingCursor) {
    keys.queue({character('a'), character('b'), named(KeyName::Left), named(KeyName::Insert), Key::character(13)});
    EXPECT_EQ(readFrom({5, 10}), "ab");
    EXPECT_EQ(row(5), "         ab");
    const std::vector<CursorView> expected = {cursorAt(5, 10),
                                              cursorAt(5, 11),
                                              cursorAt(5, 12),
                                              cursorAt(5, 11),
                                              cursorAt(5, 11, CursorShape::Block),
                                              CursorView{false, CursorShape::Underline, 5, 12}};
    EXPECT_EQ(display.cursors, expected);
    EXPECT_EQ(console.position(), (PrintPosition{5, 12})) << "Enter leaves the print position after the reply";
}

TEST_F(EditorScreen, WrapsAtTheLastColumnAndScrollsTheTextArea) {
    // The mark in row 1 shows whether the text area scrolled, and the function key line shows that
    // row 25 took no part in it.
    console.setCell({1, 1}, 'T');
    console.toggleFunctionKeyLine();
    keys.type("abcd\r");
    EXPECT_EQ(readFrom({24, 79}), "abcd");
    // Columns 79 and 80 take "ab". The next character needs a row below 24, so the text area
    // scrolls once, "ab" moves up to row 23 and "cd" starts row 24. Index 78 is column 79.
    EXPECT_EQ(row(23).substr(78), "ab");
    EXPECT_EQ(row(24), "cd");
    EXPECT_EQ(row(1), "") << "row 1 scrolled away";
    EXPECT_EQ(row(25).substr(0, 9), "1       2") << "the bottom row stays";
    EXPECT_EQ(display.scrolls, 1);
    EXPECT_EQ(console.position(), (PrintPosition{24, 3}));
}

TEST_F(EditorScreen, AReplyFillingTheLastRowKeepsTheCursorInTheTextArea) {
    keys.type("ab\r");
    EXPECT_EQ(readFrom({24, 79}), "ab");
    // The third placement follows "b", which filled column 80. The cursor needs a cell of its own,
    // so the text scrolls and the cursor waits at the start of row 24.
    EXPECT_EQ(display.cursors.at(2), cursorAt(24, 1));
    EXPECT_EQ(row(23).substr(78), "ab");
    // Column 81 stands for a full row whose line change is still pending. The position stays with
    // the reply's last row, which the scroll moved to 23.
    EXPECT_EQ(console.position(), (PrintPosition{23, 81}));
}

TEST_F(EditorScreen, TypingBeginsOnTheNextRowWhenTheRowIsFull) {
    keys.type("x\r");
    // Starting from column 81, the pending line change is made when the reply needs a cell, so "x"
    // lands in row 6.
    EXPECT_EQ(readFrom({5, 81}), "x");
    EXPECT_EQ(row(6), "x");
    EXPECT_EQ(display.cursors.front(), cursorAt(6, 1));

    keys.type("\r");
    EXPECT_EQ(readFrom({7, 81}), "");
    EXPECT_EQ(console.position(), (PrintPosition{7, 81})) << "an empty reply leaves no empty row";
}

TEST_F(EditorScreen, BlanksTheCellsAReplyNoLongerCovers) {
    // The 100 characters fill row 3 and 20 cells of row 4. After Home, "y" overwrites the first,
    // and Ctrl-E cuts the other 99, whose cells must be blanked on both rows.
    keys.type(std::string(100, 'x'));
    keys.add(named(KeyName::Home));
    keys.add(character('y'));
    keys.add(Key::character(5));  // Ctrl-E
    keys.add(Key::character(13));
    EXPECT_EQ(readFrom({3, 1}), "y");
    EXPECT_EQ(row(3), "y");
    EXPECT_EQ(row(4), "");
}

TEST_F(EditorScreen, ShowsTypedControlCharactersAsTheirByte) {
    keys.queue({Key::character(1), Key::character(25), Key::character(13)});
    EXPECT_EQ(readFrom({2, 1}), "\x01\x19");
    // The cells are compared by code, as these bytes have to reach the grid unchanged and not act
    // as control codes.
    EXPECT_EQ(console.grid().at(2, 1).code, 1);
    EXPECT_EQ(console.grid().at(2, 2).code, 25);
}

TEST_F(EditorScreen, TheTwoHundredFiftySixthCharacterRingsTheBell) {
    keys.type(std::string(256, 'x') + "\r");
    EXPECT_EQ(readFrom({1, 1}), std::string(255, 'x'));
    EXPECT_EQ(display.bells, 1);
    // The 255 accepted characters are three full rows of 80 and 15 more in row 4.
    EXPECT_EQ(row(3), std::string(80, 'x'));
    EXPECT_EQ(row(4), std::string(15, 'x'));
}

TEST_F(EditorScreen, CtrlTTogglesTheFunctionKeyLineOnly) {
    keys.queue({character('a'), Key::character(20), character('b'), Key::character(13)});
    EXPECT_EQ(readFrom({5, 1}), "ab");
    EXPECT_TRUE(console.functionKeyLineShown());
    EXPECT_EQ(row(25).substr(0, 17), "1       2       3");
    // The line belongs to the console and not to one reply: it is still shown when the second
    // reply begins, and Ctrl-T there takes it away.
    keys.queue({Key::character(20), Key::character(13)});
    EXPECT_EQ(readFrom({6, 1}), "");
    EXPECT_EQ(row(25), "");
}

TEST_F(EditorScreen, InsertModeIsOffAtTheStartOfEveryReply) {
    keys.queue({named(KeyName::Insert), character('a'), Key::character(13)});
    readFrom({5, 1});
    keys.queue({character('b'), named(KeyName::Home), character('c'), Key::character(13)});
    EXPECT_EQ(readFrom({6, 1}), "c");
}

TEST_F(EditorScreen, EndOfInputLeavesThePrintPositionAfterThePartialReply) {
    keys.type("ab");
    keys.add(named(KeyName::Home));
    EXPECT_EQ(readFrom({5, 1}), std::nullopt);
    EXPECT_EQ(row(5), "ab");
    // Home had moved the editing cursor back to column 1, yet the print position goes after "ab",
    // so that later output does not overwrite the partial reply.
    EXPECT_EQ(console.position(), (PrintPosition{5, 3}));
    EXPECT_FALSE(display.cursors.back().visible);
    EXPECT_EQ(display.cursors.back().row, 5) << "the hidden cursor keeps the print position in view";
}

// Neither standard stream is the console: nothing is drawn, the keys act the same.
using EditorBatch = test_support::FakeConsoleTest<Screen, ConsoleMode::Batch>;

TEST_F(EditorBatch, EditsWithoutDrawing) {
    keys.type("ab");
    keys.add(named(KeyName::Home));
    keys.type("x\n\r");
    console.setPosition({5, 81});
    // "x" overwrites "a" after Home, the line feed changes nothing, and the carriage return
    // finishes the reply.
    EXPECT_EQ(readReply(console), "xb");
    EXPECT_EQ(console.grid(), ScreenGrid{});
    EXPECT_EQ(console.position(), (PrintPosition{5, 81}));
}

// Undrawn replies typed from runs of waiting characters are the replies typed key by
// key, and leave the same keys waiting: edits, control codes, the length limit.
TEST(EditorBatchRuns, GiveTheRepliesOfSingleKeys) {
    const std::string inputs[] = {
        "12\r0.5\r",
        "ab\x08c\r",
        std::string(300, '7') + "\r" + std::string(255, '8') + "9\r",
        "\x1Dxy\x1Cz\r",
        "a\tb\r",
        "\xE0\xFF\x7F\x80\r",
        "x\x1B y\x15z\r",
        "abc",
        "\r\r7\r",
        "x\ny\r\n",
        std::string(254, '1') + "\t2\r",
        std::string(256, '3') + "\x08\r",
        "0.885917\r-1\x0B2\r",
    };
    for (const std::string& input : inputs) {
        test_support::FakeConsole<Screen> runs(ConsoleMode::Batch, input);
        test_support::FakeConsole<Screen> single(ConsoleMode::Batch, input);
        runs.keys.givesWaitingCharacters = true;
        for (int reply = 0; reply < 3; ++reply) {
            EXPECT_EQ(readReply(runs.console), readReply(single.console)) << input;
            EXPECT_EQ(runs.keys.waiting(), single.keys.waiting()) << input;
        }
    }
}

}  // namespace
}  // namespace rectifier
