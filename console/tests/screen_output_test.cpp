#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "console/code_page_866.hpp"
#include "console/program_end.hpp"
#include "console/screen.hpp"
#include "console/termination.hpp"
#include "console/text_console.hpp"
#include "testing/fake_console.hpp"

namespace rectifier {
namespace {

// A screen whose grid is the screen, and one whose standard output is redirected.
using ScreenConsole = test_support::FakeConsoleTest<Screen, ConsoleMode::InputRedirected>;
using RedirectedConsole = test_support::FakeConsoleTest<Screen, ConsoleMode::Batch>;

void at(Screen& screen, int row, int column) { screen.setPosition({row, column}); }

// One control code written at `from` and the position it must leave; `from` may have column 81,
// the full row.
struct ControlCase {
    PrintPosition from;
    std::uint8_t code;
    PrintPosition to;
};

TEST_F(ScreenConsole, ControlCodesMoveThePrintPosition) {
    const ControlCase cases[] = {
        {{5, 1}, 9, {5, 9}},   {{5, 9}, 9, {5, 17}},   {{5, 80}, 9, {5, 81}},    {{5, 81}, 9, {6, 9}},
        {{5, 30}, 10, {6, 1}}, {{5, 30}, 13, {6, 1}},  {{5, 30}, 11, {1, 1}},    {{5, 30}, 28, {5, 31}},
        {{5, 80}, 28, {6, 1}}, {{5, 81}, 28, {6, 1}},  {{24, 80}, 28, {24, 80}}, {{5, 1}, 29, {4, 80}},
        {{1, 1}, 29, {1, 1}},  {{5, 81}, 29, {5, 80}}, {{5, 7}, 30, {4, 7}},     {{1, 7}, 30, {1, 7}},
        {{5, 7}, 31, {6, 7}},  {{24, 7}, 31, {24, 7}}, {{5, 7}, 7, {5, 7}},      {{5, 7}, 25, {5, 8}},
        {{5, 7}, 8, {5, 8}},   {{5, 81}, 'x', {6, 2}},
    };
    for (const auto& c : cases) {
        at(console, c.from.row, c.from.column);
        console.writeChar(c.code);
        EXPECT_EQ(console.position(), c.to) << "code " << int{c.code} << " from column " << c.from.column;
    }
    EXPECT_EQ(display.bells, 1);
}

// These codes, even 0, must end up in the grid as they are instead of being acted on or skipped.
TEST_F(ScreenConsole, NonControlCodesAreWrittenAsCells) {
    for (const std::uint8_t code : {8, 25, 27, 127, 0}) {
        at(console, 3, 10);
        console.writeChar(code);
        EXPECT_EQ(console.grid().at(3, 10).code, code);
    }
}

TEST_F(ScreenConsole, FormFeedClearsTheScreen) {
    at(console, 7, 7);
    console.printItem("abc", PrintSeparator::Semicolon);
    console.writeChar(12);
    EXPECT_EQ(row(7), "");
    EXPECT_EQ(console.position(), (PrintPosition{1, 1}));
}

struct FitCase {
    int column;
    int length;
    PrintPosition end;  // where the item's last character leaves the position
};

TEST_F(ScreenConsole, AnItemThatDoesNotFitStartsANewRow) {
    const FitCase cases[] = {
        {70, 20, {6, 21}},                     // 11 columns left: moves down
        {1, 20, {5, 21}},  {61, 20, {5, 81}},  // exactly the columns left fits
        {76, 7, {6, 8}},                       // a number item with its trailing blank
        {1, 90, {6, 11}},                      // longer than a row: wraps from column 1
        {81, 1, {6, 2}},   {81, 0, {5, 81}},   // the empty text always fits
    };
    for (const auto& c : cases) {
        at(console, 5, c.column);
        console.printItem(std::string(c.length, 'x'), PrintSeparator::Semicolon);
        EXPECT_EQ(console.position(), c.end) << c.length << " at column " << c.column;
    }
}

// The 80 characters leave column 81 with its break pending, and the end of line uses up that
// break. A break made at once would put the position on row 7.
TEST_F(ScreenConsole, EndLineAfterAFullRowLeavesNoEmptyRow) {
    at(console, 5, 1);
    console.printItem(std::string(80, 'x'), PrintSeparator::EndLine);
    EXPECT_EQ(console.position(), (PrintPosition{6, 1}));
}

// Zones are 14 columns wide and start at 1, 15, 29, 43 and 57. A comma leaves the current zone
// even from its first column, so 15 goes to 29.
TEST_F(ScreenConsole, CommaMovesToTheNextPrintZone) {
    const std::pair<int, int> cases[] = {
        {1, 15}, {14, 15}, {15, 29}, {28, 29}, {29, 43}, {43, 57}, {56, 57},
    };
    for (const auto& [from, to] : cases) {
        at(console, 5, from);
        console.printItem("", PrintSeparator::Comma);
        EXPECT_EQ(console.position(), (PrintPosition{5, to})) << "from " << from;
    }
    // From the last zone on, including the full row at 81, no zone start is left and the comma
    // ends the line.
    for (const int from : {57, 70, 80, 81}) {
        at(console, 5, from);
        console.printItem("", PrintSeparator::Comma);
        EXPECT_EQ(console.position(), (PrintPosition{6, 1})) << "from " << from;
    }
}

// The first comma moves to 15, the 18 characters end at 33, inside the third zone, and the second
// comma goes on to 43.
TEST_F(ScreenConsole, AReportLabelMovesToTheFourthZone) {
    at(console, 5, 1);
    console.printItem("", PrintSeparator::Comma);
    console.printItem(std::string(18, 'x'), PrintSeparator::Comma);
    EXPECT_EQ(console.position(), (PrintPosition{5, 43}));
}

TEST_F(ScreenConsole, TabToMovesToTheColumn) {
    struct {
        int from;
        std::int16_t target;
        PrintPosition to;
    } cases[] = {
        {1, 17, {5, 17}}, {19, 19, {5, 19}}, {20, 17, {6, 17}}, {81, 39, {6, 39}},
        {10, 0, {6, 1}},  {1, -5, {5, 1}},   {1, 85, {5, 5}},   {1, 80, {5, 80}},
    };
    for (const auto& c : cases) {
        at(console, 5, c.from);
        console.tabTo(c.target);
        EXPECT_EQ(console.position(), c.to) << "tabTo(" << c.target << ") from " << c.from;
    }
}

// Only rows 1 to 24 scroll. "last" moves up to row 23, "first" leaves the grid at the top, and the
// position stays on row 24, while the cell set on row 25 is untouched.
TEST_F(ScreenConsole, NewLineOnTheLastTextRowScrollsAndKeepsTheBottomRow) {
    console.setCell({25, 1}, 'B');
    at(console, 1, 1);
    console.printItem("first", PrintSeparator::Semicolon);
    at(console, 24, 1);
    console.printItem("last", PrintSeparator::EndLine);
    EXPECT_EQ(console.position(), (PrintPosition{24, 1}));
    EXPECT_EQ(row(23), "last");
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(row(1), "");
    EXPECT_EQ(row(25), "B");
    EXPECT_EQ(display.scrolls, 1);
}

TEST_F(ScreenConsole, CharTextGivesOneByteAndRefusesOtherCodes) {
    EXPECT_EQ(TextConsole::charText(25), "\x19");
    EXPECT_EQ(TextConsole::charText(255), "\xFF");
    for (const std::int16_t code : {-1, 256}) {
        try {
            TextConsole::charText(code);
            // Without this, a call that returns normally would pass unnoticed.
            ADD_FAILURE() << "charText(" << code << ") did not fail";
        } catch (const RuntimeError& fault) {
            EXPECT_EQ(fault.number(), ErrorNumber::IllegalFunctionCall);
        }
    }
    // The text made for code 25 must print as one cell, not act as a cursor movement.
    at(console, 5, 1);
    console.printItem(TextConsole::charText(25), PrintSeparator::Semicolon);
    EXPECT_EQ(console.grid().at(5, 1).code, 25);
    EXPECT_EQ(console.position(), (PrintPosition{5, 2}));
}

// Comparing the whole grid with a fresh one covers the bottom row too, which the line feed test
// shows to be outside scrolling.
TEST_F(ScreenConsole, ClearScreenBlanksEveryRowAndHomes) {
    at(console, 10, 10);
    console.printItem("text", PrintSeparator::Semicolon);
    console.setCell({25, 5}, 'x');
    console.clear();
    EXPECT_EQ(console.grid(), ScreenGrid{});
    EXPECT_EQ(console.position(), (PrintPosition{1, 1}));
}

// Each key takes 8 columns, so "10" starts at column 73. The line survives a clear and goes only
// when toggled off.
TEST_F(ScreenConsole, FunctionKeyLineShowsTheKeyNumbersOnTheBottomRow) {
    console.toggleFunctionKeyLine();
    EXPECT_EQ(row(25), "1       2       3       4       5       6       7       8       9       10");
    console.clear();
    EXPECT_EQ(row(25).substr(0, 1), "1");
    console.toggleFunctionKeyLine();
    EXPECT_EQ(row(25), "");
}

// Unlike ordinary printing, the report scrolls all 25 rows: the cell from row 25 ends on row 23.
// The comparison stops after 35 characters because the address that follows depends on the call
// site.
TEST_F(ScreenConsole, StopReportScrollsTheWholeScreen) {
    console.setCell({25, 1}, 'B');
    at(console, 24, 1);
    EXPECT_THROW(endByStop(console, SourceLocation::current()), ProgramEnd);
    // The report's own line ends scroll the bottom row up with everything else.
    EXPECT_EQ(row(23), "B");
    EXPECT_EQ(row(24).substr(0, 35), "STOP in module KELTA    at address ");
    EXPECT_EQ(row(25), "");
}

// After "ab" the column is 3, so the comma writes 12 blanks to reach 15. The tab is sent as a
// single byte but counts as a move from 16 to 17, which puts the column after "y" at 18. A lone CR
// goes out as CR LF.
TEST_F(RedirectedConsole, LineEndsAreCrLfAndTheColumnFollowsTheBytes) {
    console.printItem("ab", PrintSeparator::Comma);
    EXPECT_EQ(console.printColumn(), 15);
    console.printItem("x\ty", PrintSeparator::Semicolon);
    EXPECT_EQ(console.printColumn(), 18);
    console.writeChar('\r');
    EXPECT_EQ(console.printColumn(), 1);
    console.tabTo(17);
    console.printItem("z", PrintSeparator::EndLine);
    EXPECT_EQ(output.bytes, "ab" + std::string(12, ' ') + "x\ty\r\n" + std::string(16, ' ') + "z\r\n");
}

// A long item is not broken, but the fit rule still measures against the screen width: at column
// 101 the empty item adds nothing, and "y" gets a line end before it.
TEST_F(RedirectedConsole, NoWrapAtTheScreenWidthButItemsStillFit) {
    console.printItem(std::string(100, 'x'), PrintSeparator::Semicolon);
    EXPECT_EQ(console.printColumn(), 101);
    console.printItem("", PrintSeparator::Semicolon);
    console.printItem("y", PrintSeparator::Semicolon);
    EXPECT_EQ(output.bytes, std::string(100, 'x') + "\r\ny");
}

TEST_F(RedirectedConsole, ControlCodesAreWrittenUnchanged) {
    console.printItem("\x07\x0B\x19", PrintSeparator::Semicolon);
    EXPECT_EQ(output.bytes, "\x07\x0B\x19");
    EXPECT_EQ(console.printColumn(), 2);
}

// Texts written in one piece give the bytes and the column that they give byte by byte.
TEST(RedirectedOutputRuns, GiveWhatTheBytesGiveOneByOne) {
    const std::string texts[] = {"",
                                 "plain",
                                 "a\tb\tc",
                                 "\r\n",
                                 "x\ny\rz\x0B\x0C\x19\x07",
                                 "\t\t",
                                 std::string(200, 'q') + "\n",
                                 "\xE0\x8F\xFF\x1F\x20",
                                 "0123456\t89abcdef\n" + std::string(13, 'a') + "\x19" + std::string(9, 'b') +
                                     "\r\xE0\xE0\xE0\xE0\xE0\xE0\xE0\xE0\t"};
    for (const std::string& text : texts) {
        test_support::FakeConsole<Screen> whole(ConsoleMode::Batch);
        test_support::FakeConsole<Screen> byBytes(ConsoleMode::Batch);
        whole.console.printItem("ab", PrintSeparator::Semicolon);
        byBytes.console.printItem("ab", PrintSeparator::Semicolon);
        whole.console.writeChars(text);
        for (const char code : text) byBytes.console.writeChar(static_cast<std::uint8_t>(code));
        EXPECT_EQ(whole.output.bytes, byBytes.output.bytes) << text;
        EXPECT_EQ(whole.console.printColumn(), byBytes.console.printColumn()) << text;
    }
}

// Numbers made in place in an output's buffer, and the short items and tabs written in
// line there, give the bytes and the column of the same printing to an output that
// lends no space: from columns where they fit, where they just fit and where they do
// not, with each separator, into buffers that are short of room at times.
TEST(RedirectedOutputInPlace, GivesWhatTheGeneralWayGives) {
    const Single values[] = {0.0f, -0.0f, 0.5f, 12.95f, -1.234568E+07f, 1E-30f, 3E38f, 1.4E-45f, -0.1f};
    const PrintSeparator separators[] = {PrintSeparator::Semicolon, PrintSeparator::EndLine, PrintSeparator::Comma};
    for (const std::size_t room : {std::size_t{8}, std::size_t{20}, std::size_t{40}, std::size_t{4096}}) {
        for (const int column : {1, 17, 66, 67, 70, 75, 80, 81, 90}) {
            test_support::FakeKeySource keys;
            test_support::LendingStringOutput lent(room);
            test_support::StringOutput general;
            TextConsole inPlace(ConsoleDevices::batch(keys, lent));
            TextConsole generally(ConsoleDevices::batch(keys, general));
            for (TextConsole* console : {&inPlace, &generally}) {
                for (const PrintSeparator separator : separators) {
                    for (const Single value : values) {
                        console->printText(std::string(static_cast<std::size_t>(column - 1), 'x'),
                                           PrintSeparator::Semicolon);
                        console->printSingle(value, separator);
                        console->tabTo(static_cast<std::int16_t>(column + 3));
                        console->printText("? ", separator);
                        console->printText("\x19", PrintSeparator::Semicolon);
                        console->printText("\r\n", PrintSeparator::Semicolon);
                    }
                }
            }
            EXPECT_EQ(lent.bytes(), general.bytes) << "room " << room << ", column " << column;
            EXPECT_EQ(inPlace.screen().printColumn(), generally.screen().printColumn());
        }
    }
}

TEST_F(RedirectedConsole, ClearScreenWritesNothing) {
    console.printItem("ab", PrintSeparator::Semicolon);
    console.clear();
    EXPECT_EQ(output.bytes, "ab");
}

// A terminal that echoes the lines typed and cannot be cleared: a clear shows as an
// empty line, and the end waits for one key after its prompt.
using LineTerminalConsole = test_support::FakeConsoleTest<Screen, ConsoleMode::LineTerminal>;

// At column 1 a clear writes one line end. After "ab" it writes two, one to finish the line and
// one for the empty line.
TEST_F(LineTerminalConsole, ClearScreenShowsAnEmptyLine) {
    console.clear();
    console.printItem("ab", PrintSeparator::Semicolon);
    console.clear();
    EXPECT_EQ(output.bytes, "\r\nab\r\n\r\n");
}

// The prompt has to be flushed, or the user would wait without seeing it. The output then closes
// with a line end of its own.
TEST_F(LineTerminalConsole, TheEndWaitsForAKeyAfterItsPromptIsWritten) {
    keys.type("xy");
    EXPECT_THROW(endByStop(console, SourceLocation::current()), ProgramEnd);
    EXPECT_NE(output.bytes.find("\r\nHit any key to return to system"), std::string::npos) << output.bytes;
    EXPECT_EQ(output.bytes.substr(output.bytes.size() - 2), "\r\n");
    EXPECT_GE(output.flushes, 1);
    EXPECT_EQ(keys.discards, 1);
}

TEST_F(RedirectedConsole, StopReportFollowsTheClosingLines) {
    console.printItem("end", PrintSeparator::EndLine);
    EXPECT_THROW(endByStop(console, SourceLocation::current()), ProgramEnd);
    const std::string expected = "end\r\n\r\n\r\nSTOP in module KELTA    at address ";
    ASSERT_EQ(output.bytes.substr(0, expected.size()), expected);
    // Nine characters of address and the final CR LF, with no key prompt after them in this mode.
    EXPECT_EQ(output.bytes.size(), expected.size() + 9 + 2);
    EXPECT_EQ(output.bytes.substr(output.bytes.size() - 2), "\r\n");
}

TEST_F(RedirectedConsole, FaultReportNamesTheMessageAndTheLocation) {
    const auto where = SourceLocation::current();
    try {
        raiseRuntimeError(ErrorNumber::DivisionByZero, where);
    } catch (const RuntimeError& fault) {
        EXPECT_THROW(endByFault(console, fault), ProgramEnd);
    }
    EXPECT_EQ(output.bytes,
              "\r\nDivision by zero in module KELTA    at address " + FaultLocation::of(where).text() + "\r\n");
}

// The lambda makes both calls of `first` share one call site, while `second` has its own. The text
// is four characters, a colon and four more, in upper-case hex digits.
TEST(FaultLocationTest, IsStableForACallSiteAndDiffersBetweenSites) {
    const auto first = [] { return FaultLocation::of(SourceLocation::current()); };
    const auto second = FaultLocation::of(SourceLocation::current());
    EXPECT_EQ(first(), first());
    EXPECT_NE(first(), second);
    const std::string text = second.text();
    ASSERT_EQ(text.size(), 9u);
    EXPECT_EQ(text[4], ':');
    EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF:"), std::string::npos);
}

// Each Cyrillic letter, two bytes in UTF-8, becomes one byte, so lengths and columns agree.
TEST(Cp866Literal, EncodesCyrillicAndKeepsAscii) {
    EXPECT_EQ("ПЛ"_cp866, "\x8F\x8B");
    EXPECT_EQ("ШЛ, ОЛ"_cp866, "\x98\x8B, \x8E\x8B");
    EXPECT_EQ(" мкФ."_cp866, " \xAC\xAA\x94.");
    EXPECT_EQ("ёЁ"_cp866, "\xF1\xF0");
}

}  // namespace
}  // namespace rectifier
