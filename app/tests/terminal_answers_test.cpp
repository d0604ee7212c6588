// What the program asks the terminal at start, on a pseudo-terminal whose other side
// is a test terminal that answers: in the C locale whether a two-byte UTF-8 character
// takes one column (UTF-8) or two (an 8-bit terminal: ASCII), and the cursor style,
// which the end restores when the answer is valid. The queries leave no trace.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "testing/case_name.hpp"
#include "testing/poll_until.hpp"
#include "testing/pseudo_terminal.hpp"
#include "testing/test_terminal.hpp"

namespace rectifier::test_support {
namespace {

const std::string firstQuestion = "-'4'";
const std::string keyPrompt = "Hit any key to return to system";
const std::string utf8Title = "ПРОГРАММА РАСЧЕТА ВЫПРЯМИТЕЛЯ.";

// The program on a pseudo-terminal answered by `screen`, in locale `locale` (nothing:
// none set at all).
class AnsweredProgram {
public:
    AnsweredProgram(TestTerminal& screen, const std::optional<std::string>& locale)
        : terminal_([&locale] {
              PseudoTerminal::execProgram([&locale] {
                  ::setenv("TERM", "xterm", 1);
                  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) ::unsetenv(variable);
                  if (locale) ::setenv("LANG", locale->c_str(), 1);
                  const rlimit noCore{0, 0};
                  ::setrlimit(RLIMIT_CORE, &noCore);
              });
          }) {
        terminal_.answerWith([&screen](std::string_view bytes) {
            screen.feed(bytes);
            return std::exchange(screen.answers, {});
        });
    }
    PseudoTerminal& terminal() { return terminal_; }

    // Breaks off the first reply and ends on a key; its exit status.
    std::optional<int> breakAndEnd() {
        EXPECT_NE(terminal_.waitFor(firstQuestion), std::string::npos) << terminal_.output();
        terminal_.type("\x03");
        EXPECT_NE(terminal_.waitFor(keyPrompt), std::string::npos) << terminal_.output();
        std::optional<int> status;
        pollUntil([&] {
            terminal_.type("x");  // keys typed in the short pause before the wait are dropped
            return (status = terminal_.waitForExit(std::chrono::milliseconds(100))).has_value();
        });
        return status;
    }

private:
    PseudoTerminal terminal_;
};

// `utf8` with each character that is not ASCII as "?".
std::string asAscii(const std::string& utf8) {
    std::string ascii;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) ascii += c;
        else if (byte >= 0xC0) ascii += '?';
    }
    return ascii;
}

struct ColumnsCase {
    const char* name;
    bool bytesAreCharacters;  // the character takes two columns
    std::string title;        // as the first row shows it
};

void PrintTo(const ColumnsCase& columns, std::ostream* out) { *out << columns.name; }

class CLocale : public ::testing::TestWithParam<ColumnsCase> {};

TEST_P(CLocale, DrawsInUtf8WhereTheCharacterTakesOneColumnAndInAsciiWhereItTakesTwo) {
    for (const std::optional<std::string>& locale : {std::optional<std::string>(), std::optional<std::string>("C")}) {
        TestTerminal screen(25, 80);
        screen.bytesAreCharacters = GetParam().bytesAreCharacters;
        AnsweredProgram program(screen, locale);
        ASSERT_NE(program.terminal().waitFor(firstQuestion), std::string::npos) << program.terminal().output();
        const std::string title = screen.rowText(1);
        EXPECT_EQ(title.substr(0, title.find_last_not_of(' ') + 1), std::string(17, ' ') + GetParam().title);
    }
}

INSTANTIATE_TEST_SUITE_P(Terminals, CLocale,
                         ::testing::Values(ColumnsCase{"OneColumn", false, utf8Title},
                                           ColumnsCase{"TwoColumns", true, asAscii(utf8Title)}),
                         test_support::CaseName{});

// What the queries print, the UTF-8 character on an 8-bit terminal too, is erased
// again, and the cursor is back where it was, before the first frame.
TEST(TerminalQueries, LeaveNoTraceOnTheScreen) {
    TestTerminal screen(25, 80);
    screen.bytesAreCharacters = true;
    screen.feed("$ rectifier\r\n");
    TestTerminal unanswered(25, 80);  // the screen as it stood before the first frame
    unanswered.bytesAreCharacters = true;
    unanswered.feed("$ rectifier\r\n");
    AnsweredProgram program(screen, std::nullopt);
    ASSERT_NE(program.terminal().waitFor(firstQuestion), std::string::npos) << program.terminal().output();
    const std::string& sent = program.terminal().output();
    unanswered.feed(sent.substr(0, sent.find("\x1b[H")));
    EXPECT_EQ(unanswered.rowText(1).substr(0, 12), "$ rectifier ");
    EXPECT_EQ(unanswered.rowText(2), std::string(80, ' '));
    EXPECT_EQ(unanswered.cursorRow, 2);
    EXPECT_EQ(unanswered.cursorColumn, 1);
}

// Keys typed while the terminal answers, between its answers, are the first keys read.
TEST(TerminalQueries, KeysTypedAmongTheAnswersAreKept) {
    TestTerminal screen(25, 80);
    PseudoTerminal program([] {
        PseudoTerminal::execProgram([] {
            ::setenv("TERM", "xterm", 1);
            for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) ::unsetenv(variable);
        });
    });
    bool typed = false;
    program.answerWith([&](std::string_view bytes) {
        screen.feed(bytes);
        std::string answers = std::exchange(screen.answers, {});
        if (!answers.empty() && !typed) {
            typed = true;
            answers.insert(answers.find('R') + 1, "3\x1b[D\r");  // 3, Left and Enter
        }
        return answers;
    });
    ASSERT_NE(program.waitFor("НАПРЯЖЕНИЕ"), std::string::npos) << program.output();
    EXPECT_EQ(screen.rowText(9).substr(0, 4), "? 3 ");
}

struct StyleCase {
    const char* name;
    std::string report;  // the test terminal's answer to the cursor style request
    int restored;        // the style the end sets
};

void PrintTo(const StyleCase& style, std::ostream* out) { *out << style.name; }

class CursorStyle : public ::testing::TestWithParam<StyleCase> {};

TEST_P(CursorStyle, TheStyleReportedAtStartIsRestoredAtTheEndWhenTheReportIsValid) {
    TestTerminal screen(25, 80);
    screen.cursorStyleReport = GetParam().report;
    AnsweredProgram program(screen, "C.UTF-8");
    EXPECT_EQ(program.breakAndEnd(), 0);
    EXPECT_EQ(screen.cursorShape, GetParam().restored);
    const std::string& sent = program.terminal().output();
    EXPECT_EQ(sent.rfind(" q"), sent.rfind("\x1b[" + std::to_string(GetParam().restored) + " q") + 3) << sent;
    EXPECT_EQ(sent.find("$r"), std::string::npos) << "the report was sent back";
}

// A fault of the program, which gives the terminal back from its signal handler,
// restores the style reported too.
TEST(CursorStyleAfterAFault, IsTheOneReportedAtStart) {
    TestTerminal screen(25, 80);
    screen.cursorStyleReport = "\x1bP1$r5 q\x1b\\";
    AnsweredProgram program(screen, "C.UTF-8");
    ASSERT_NE(program.terminal().waitFor(firstQuestion), std::string::npos) << program.terminal().output();
    program.terminal().type("1");
    ASSERT_TRUE(pollUntil([&] { return screen.cursorShape == 4; })) << "no reply's cursor shown";
    ::kill(program.terminal().pid(), SIGSEGV);
    EXPECT_EQ(program.terminal().waitForExit(), 128 + SIGSEGV);
    EXPECT_EQ(screen.cursorShape, 5);
}

// A terminal whose answers come only after the first frame (a slow link): the frame
// does not wait for them, and the end still restores the style it reports.
TEST(CursorStyleReportedLate, IsRestoredAtTheEnd) {
    TestTerminal screen(25, 80);
    screen.cursorStyleReport = "\x1bP1$r3 q\x1b\\";
    PseudoTerminal program([] {
        PseudoTerminal::execProgram([] {
            ::setenv("TERM", "xterm", 1);
            ::setenv("LC_ALL", "C.UTF-8", 1);
        });
    });
    std::string held;
    bool drawn = false;
    program.answerWith([&](std::string_view bytes) {
        screen.feed(bytes);
        held += std::exchange(screen.answers, {});
        drawn = drawn || screen.rowText(8).find(firstQuestion) != std::string::npos;
        return drawn ? std::exchange(held, {}) : std::string();
    });
    ASSERT_NE(program.waitFor(firstQuestion), std::string::npos) << program.output();
    program.type("\x03");
    ASSERT_NE(program.waitFor(keyPrompt), std::string::npos) << program.output();
    ASSERT_TRUE(pollUntil([&] {
        program.type("x");
        return program.waitForExit(std::chrono::milliseconds(100)).has_value();
    }));
    EXPECT_EQ(screen.cursorShape, 3);
}

INSTANTIATE_TEST_SUITE_P(Reports, CursorStyle,
                         ::testing::Values(StyleCase{"BlinkingBar", "\x1bP1$r5 q\x1b\\", 5},
                                           StyleCase{"SteadyBlock", "\x1bP1$r2 q\x1b\\", 2}, StyleCase{"None", "", 0},
                                           StyleCase{"Invalid", "\x1bP0$r\x1b\\", 0},
                                           StyleCase{"NoSuchStyle", "\x1bP1$r9 q\x1b\\", 0},
                                           StyleCase{"MoreThanAStyle", "\x1bP1$r5 q\x1b[31m\x1b\\", 0},
                                           StyleCase{"WithoutItsTerminator", "\x1bP1$r5 q", 0}),
                         test_support::CaseName{});

}  // namespace
}  // namespace rectifier::test_support
