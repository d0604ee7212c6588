#include <gtest/gtest.h>

#include <string>

#include "arith/runtime_error.hpp"
#include "arith/source_location.hpp"
#include "console/code_page_866.hpp"
#include "console/program_end.hpp"
#include "console/tests/fakes.hpp"
#include "console/text_console.hpp"

namespace rectifier {
namespace {

using testing_fakes::FakeDisplay;
using testing_fakes::FakeKeySource;
using testing_fakes::StringOutput;

// Both standard streams at the console: everything is on the screen grid.
struct ConsoleStatement : testing::Test {
    FakeKeySource keys;
    FakeDisplay display;
    TextConsole console{ConsoleDevices{keys, &display, nullptr, true, true}};

    std::string row(int r) const { return testing_fakes::shownRow(console.grid(), r); }
};

TEST_F(ConsoleStatement, ARefusedReplyIsFollowedByRedoFromStartAndANewQuestionMark) {
    console.setScreenPosition({3, 1});
    console.printText("ВОПРОС"_cp866, PrintSeparator::Semicolon);
    keys.type("1.5.3\r12\r");
    EXPECT_EQ(console.inputNumber(""), 12.0f);
    EXPECT_EQ(row(3), "ВОПРОС? 1.5.3"_cp866);
    EXPECT_EQ(row(4), "");
    EXPECT_EQ(row(5), "Redo from start");
    EXPECT_EQ(row(6), "? 12");
    EXPECT_EQ(console.screenPosition(), (PrintPosition{7, 1}));
}

struct FaultCase {
    std::string_view reply;
    std::string_view message;
};

TEST_F(ConsoleStatement, AConversionFaultShowsItsMessageOnARowOfItsOwn) {
    const FaultCase cases[] = {{"1E39", "Overflow"}, {"1.5%", "Type mismatch"}};
    for (const auto& c : cases) {
        console.clearScreen();
        keys.type(c.reply);
        keys.type("\r5\r");
        EXPECT_EQ(console.inputNumber(""), 5.0f);
        EXPECT_EQ(row(1), "? " + std::string(c.reply));
        EXPECT_EQ(row(2), "");
        EXPECT_EQ(row(3), c.message);
        EXPECT_EQ(row(4), "Redo from start");
        EXPECT_EQ(row(5), "? 5");
    }
}

TEST_F(ConsoleStatement, ATextReplyIsRefusedAndAskedAgainTheSameWay) {
    console.clearScreen();
    keys.type("ШЛ, ОЛ\r  ПЛ \r"_cp866);
    EXPECT_EQ(console.inputText(""), "ПЛ"_cp866);
    EXPECT_EQ(row(3), "Redo from start");
    EXPECT_EQ(row(4), "?   ПЛ"_cp866);
}

TEST_F(ConsoleStatement, TheQuestionMarkFollowsWithoutTheFitRule) {
    console.setScreenPosition({5, 79});
    keys.type("7\r");
    EXPECT_EQ(console.inputNumber(""), 7.0f);
    EXPECT_EQ(console.grid().rowText(5).substr(78), "? ");
    EXPECT_EQ(row(6), "7");
}

TEST_F(ConsoleStatement, TheEndOfTheInputIsInputPastEndOfFileAtTheCaller) {
    keys.type("12");
    const SourceLocation caller = SourceLocation::current();
    try {
        console.inputNumber("", caller);
        FAIL() << "no fault";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.number(), ErrorNumber::InputPastEndOfFile);
        EXPECT_EQ(error.location(), FaultLocation::of(caller));
    }
}

TEST_F(ConsoleStatement, CtrlCShowsBreakRightAfterTheReply) {
    console.setScreenPosition({5, 1});
    keys.type("ab");
    keys.queue({Key::named(KeyName::Home), Key::character(3)});
    EXPECT_THROW(console.inputText(""), ProgramEnd);
    EXPECT_EQ(row(5), "? ab*Break*");
}

// Standard output redirected, keys from the console.
struct RedirectedStatement : testing::Test {
    FakeKeySource keys;
    FakeDisplay display;
    StringOutput output;
    TextConsole console{ConsoleDevices{keys, &display, &output, true, false}};
};

TEST_F(RedirectedStatement, TheFinishedReplyIsWrittenOnceThenTheLineEnd) {
    keys.type("1x");
    keys.queue({Key::character(13), Key::character('2'), Key::named(KeyName::Home), Key::character(13)});
    EXPECT_EQ(console.inputNumber(""), 2.0f);
    EXPECT_EQ(output.bytes, "? 1x\r\n\r\nRedo from start\r\n? 2\r\n");
    EXPECT_EQ(console.grid().rowText(1).substr(0, 2), "1x") << "the echo stays on the screen";
    EXPECT_EQ(console.grid().rowText(2).substr(0, 2), "2 ");
}

TEST_F(RedirectedStatement, CtrlCWritesTheReplyThenBreak) {
    keys.type("ab");
    keys.queue({Key::named(KeyName::Left), Key::named(KeyName::CtrlBreak), Key::character('z')});
    EXPECT_THROW(console.inputNumber(""), ProgramEnd);
    EXPECT_EQ(output.bytes, "? ab*Break*");
    EXPECT_EQ(keys.waiting(), 0u) << "the keys typed after the break are discarded";
}

// Both standard streams redirected: the replies come as bytes and nothing is drawn.
TEST(BatchStatement, ReadsByteRepliesAndWritesTheTranscript) {
    FakeKeySource keys;
    StringOutput output;
    TextConsole console{ConsoleDevices{keys, nullptr, &output, false, false}};
    keys.type("0,1\r\n0.25\r\n");
    EXPECT_EQ(console.inputNumber(""), 0.25f);
    EXPECT_EQ(output.bytes, "? 0,1\r\n\r\nRedo from start\r\n? 0.25\r\n");
    EXPECT_EQ(console.grid(), ScreenGrid{});
    EXPECT_THROW(console.inputText(""), RuntimeError);
}

}  // namespace
}  // namespace rectifier
