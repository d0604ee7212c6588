#include <gtest/gtest.h>

#include <string>

#include "arith/runtime_error.hpp"
#include "arith/source_location.hpp"
#include "console/code_page_866.hpp"
#include "console/line_input.hpp"
#include "console/program_end.hpp"
#include "console/screen.hpp"
#include "testing/fake_console.hpp"

namespace rectifier {
namespace {

// The input statements on a screen in one mode.
template <ConsoleMode mode>
struct Statement : test_support::FakeConsoleTest<Screen, mode> {
    // The console is reached through "this" because the base class depends on the mode, and a
    // plain name would not be looked up there.
    Single inputNumber(std::string_view prompt, SourceLocation where = SourceLocation::current()) {
        return readNumberField(this->console, prompt, where);
    }
    std::string inputText(std::string_view prompt) {
        return readTextField(this->console, prompt, SourceLocation::current());
    }
};

// Both standard streams at the console: everything is on the screen grid.
using ConsoleStatement = Statement<ConsoleMode::Terminal>;

TEST_F(ConsoleStatement, ARefusedReplyIsFollowedByRedoFromStartAndANewQuestionMark) {
    console.setPosition({3, 1});
    // The semicolon keeps the print position right after the item, so the question mark follows on
    // the same row. The item is not part of the prompt, which is empty, so the second question in
    // row 6 shows only "? ".
    console.printItem("ВОПРОС"_cp866, PrintSeparator::Semicolon);
    keys.type("1.5.3\r12\r");
    EXPECT_EQ(inputNumber(""), 12.0f);
    EXPECT_EQ(row(3), "ВОПРОС? 1.5.3"_cp866);
    EXPECT_EQ(row(4), "");
    EXPECT_EQ(row(5), "Redo from start");
    EXPECT_EQ(row(6), "? 12");
    EXPECT_EQ(console.position(), (PrintPosition{7, 1}));
}

// A reply refused by its conversion, and the message expected above "Redo from start".
struct FaultCase {
    std::string_view reply;
    std::string_view message;
};

TEST_F(ConsoleStatement, AConversionFaultShowsItsMessageOnARowOfItsOwn) {
    // 1E39 lies above the largest Single, about 3.4E+38.
    const FaultCase cases[] = {{"1E39", "Overflow"}, {"1.5%", "Type mismatch"}};
    for (const auto& c : cases) {
        // Each case starts again at row 1, which the row numbers below rely on.
        console.clear();
        keys.type(c.reply);
        keys.type("\r5\r");
        EXPECT_EQ(inputNumber(""), 5.0f);
        EXPECT_EQ(row(1), "? " + std::string(c.reply));
        EXPECT_EQ(row(2), "");
        EXPECT_EQ(row(3), c.message);
        EXPECT_EQ(row(4), "Redo from start");
        EXPECT_EQ(row(5), "? 5");
    }
}

TEST_F(ConsoleStatement, ATextReplyIsRefusedAndAskedAgainTheSameWay) {
    console.clear();
    keys.type("ШЛ, ОЛ\r  ПЛ \r"_cp866);
    // The first reply is refused for its comma. The second loses its outer blanks in the result,
    // while the screen keeps them as typed.
    EXPECT_EQ(inputText(""), "ПЛ"_cp866);
    EXPECT_EQ(row(3), "Redo from start");
    EXPECT_EQ(row(4), "?   ПЛ"_cp866);
}

TEST_F(ConsoleStatement, TheQuestionMarkFollowsWithoutTheFitRule) {
    console.setPosition({5, 79});
    keys.type("7\r");
    EXPECT_EQ(inputNumber(""), 7.0f);
    // The question mark and its blank exactly fill columns 79 and 80, so the reply starts on row
    // 6. The raw row text is used because the blank at its end matters here.
    EXPECT_EQ(console.grid().rowText(5).substr(78), "? ");
    EXPECT_EQ(row(6), "7");
}

TEST_F(ConsoleStatement, TheEndOfTheInputIsInputPastEndOfFileAtTheCaller) {
    // No carriage return follows, so "12" is never accepted as a reply, and the fault must carry
    // the location passed in.
    keys.type("12");
    const SourceLocation caller = SourceLocation::current();
    try {
        inputNumber("", caller);
        FAIL() << "no fault";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.number(), ErrorNumber::InputPastEndOfFile);
        EXPECT_EQ(error.location(), FaultLocation::of(caller));
    }
}

TEST_F(ConsoleStatement, CtrlCShowsBreakRightAfterTheReply) {
    console.setPosition({5, 1});
    keys.type("ab");
    // Home puts the cursor before "a", but the break text still goes after the whole reply and
    // overwrites nothing.
    keys.queue({Key::named(KeyName::Home), Key::character(3)});
    EXPECT_THROW(inputText(""), ProgramEnd);
    EXPECT_EQ(row(5), "? ab*Break*");
}

// Standard output redirected, keys from the console.
using RedirectedStatement = Statement<ConsoleMode::OutputRedirected>;

TEST_F(RedirectedStatement, TheFinishedReplyIsWrittenOnceThenTheLineEnd) {
    keys.type("1x");
    keys.queue({Key::character(13), Key::character('2'), Key::named(KeyName::Home), Key::character(13)});
    EXPECT_EQ(inputNumber(""), 2.0f);
    // Only finished text reaches the output: the keys that moved the cursor leave no trace in it,
    // and each reply appears once.
    EXPECT_EQ(output.bytes, "? 1x\r\n\r\nRedo from start\r\n? 2\r\n");
    EXPECT_EQ(console.grid().rowText(1).substr(0, 2), "1x") << "the echo stays on the screen";
    EXPECT_EQ(console.grid().rowText(2).substr(0, 2), "2 ");
}

TEST_F(RedirectedStatement, CtrlCWritesTheReplyThenBreak) {
    keys.type("ab");
    keys.queue({Key::named(KeyName::Left), Key::named(KeyName::CtrlBreak), Key::character('z')});
    EXPECT_THROW(inputNumber(""), ProgramEnd);
    EXPECT_EQ(output.bytes, "? ab*Break*");
    EXPECT_EQ(keys.waiting(), 0u) << "the keys typed after the break are discarded";
}

// Both standard streams redirected: the replies come as bytes and nothing is drawn.
using BatchStatement = Statement<ConsoleMode::Batch>;

TEST_F(BatchStatement, ReadsByteRepliesAndWritesTheTranscript) {
    keys.type("0,1\r\n0.25\r\n");
    // The comma makes the first reply invalid. The line feed after each carriage return is read as
    // a key that changes nothing, so it does not spoil the next reply.
    EXPECT_EQ(inputNumber(""), 0.25f);
    EXPECT_EQ(output.bytes, "? 0,1\r\n\r\nRedo from start\r\n? 0.25\r\n");
    EXPECT_EQ(console.grid(), ScreenGrid{});
    // Only a line feed is left by now, so the input ends before a reply is finished.
    EXPECT_THROW(inputText(""), RuntimeError);
}

// A terminal that echoes the lines typed itself: the replies and their line ends are
// not written again, and the next text starts at column 1.
using LineTerminalStatement = Statement<ConsoleMode::LineTerminal>;

TEST_F(LineTerminalStatement, WritesNeitherTheReplyNorItsLineEnd) {
    keys.type("0,1\r0.25\r");
    EXPECT_EQ(inputNumber("X"), 0.25f);
    console.printItem("Y", PrintSeparator::Comma);
    // A prompt passed to the statement is repeated with each new question. The padding after "Y"
    // is measured from column 1, although "X? " was the last text written, because the terminal's
    // own line end has moved on.
    EXPECT_EQ(output.bytes, "X? \r\nRedo from start\r\nX? Y             ");
    EXPECT_EQ(console.grid(), ScreenGrid{});
}

}  // namespace
}  // namespace rectifier
