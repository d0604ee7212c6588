// The ends of the program at a real terminal that terminal_end_to_end_test does not
// cover, and its stops: a fault report, the end of a redirected standard input, a
// redirected standard output, the terminal closed under it, Ctrl-Z and SIGTSTP; and
// bytes typed at it that are no characters.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <optional>

#include "testing/case_name.hpp"
#include "testing/poll_until.hpp"
#include "testing/process_state.hpp"
#include "testing/terminal_restored.hpp"
#include "testing/text_files.hpp"
#include "testing/tmux_pane.hpp"

namespace rectifier::test_support {
namespace {

const std::string replyRow = "? ";

// Polls until process `pid` has ended (gone, or a zombie nobody reaps); the CPU time
// it had used when last seen, or nothing if it still runs at the deadline.
std::optional<long> cpuTicksOnceEnded(int pid, std::chrono::milliseconds deadline) {
    long lastSeen = 0;
    const bool ended = pollUntil(
        [&] {
            const auto process = processState(pid);
            if (!process) return true;
            lastSeen = process->cpuTicks;
            return process->state == 'Z' || process->state == 'X';
        },
        deadline, std::chrono::milliseconds(10));
    if (!ended) return std::nullopt;
    return lastSeen;
}

// Waits until the reply row (row 9, below the circuit menu) reads `text`.
bool replyRowReads(const TmuxPane& pane, const std::string& text) {
    return pane.waitFor([&](const auto& rows) { return rows.size() > 8 && rows[8] == text; });
}

TEST(TerminalEnds, AFaultReportStandsAboveTheKeyPromptAndTheTerminalIsRestored) {
    // 1E-33 A makes the winding resistance too large for a Single: Overflow.
    TmuxPane pane;
    answer(pane, firstQuestion, "3");
    answer(pane, "НАПРЯЖЕНИЕ, V", "12");
    answer(pane, "ТОК НАГРУЗКИ, A", "1E-33");
    answer(pane, "ШЛ, ОЛ ИЛИ ПЛ", "ШЛ");
    answer(pane, "ПУЛЬСАЦИЙ", "5");
    ASSERT_TRUE(pane.waitForText(keyPrompt)) << pane.screenText();
    const auto rows = pane.screen();
    const int prompt = rowWith(rows, keyPrompt);
    ASSERT_GE(prompt, 2);
    EXPECT_EQ(rows[prompt - 2].substr(0, 39), "Overflow in module KELTA    at address ");
    EXPECT_EQ(rows[prompt - 1], "");
    EXPECT_EQ(rowWith(rows, "З А К О Н Ч Е Н А"), -1) << "no closing message after a fault";
    expectEndOnAKey(pane);
}

TEST(TerminalEnds, RedirectedInputEndingInAReplyShowsTheReportWithoutAKeyWait) {
    PaneOptions options;
    options.standardInput = sourcePath("app/tests/golden/input_ends_mid_dialogue.in");
    TmuxPane pane(options);
    ASSERT_TRUE(pane.waitForExit()) << "it waits for a key: " << pane.screenText();
    EXPECT_NE(pane.screenText().find("Input past end of file in module KELTA    at address "), std::string::npos)
        << pane.screenText();
    EXPECT_EQ(pane.screenText().find(keyPrompt), std::string::npos);
    EXPECT_EQ(pane.exitStatus(), 0);
    expectTerminalRestored(pane);
}

TEST(TerminalEnds, RedirectedOutputWithKeysFromTheTerminalEndsWithoutAKeyWait) {
    PaneOptions options;
    options.standardOutput = scratchPath("terminal_ends_output.866");
    TmuxPane pane(options);
    ASSERT_TRUE(pane.sentUpTo("\x1b[2J")) << "no first frame";  // raw mode is on before it
    for (const char* reply : {"3", "12", "1", "ШЛ", "5", "999"}) {
        pane.type(reply);
        pane.press("Enter");
    }
    ASSERT_TRUE(pane.waitForExit()) << pane.screenText();
    EXPECT_EQ(pane.exitStatus(), 0);
    expectTerminalRestored(pane);
    const std::string bytes = fileBytes(options.standardOutput);
    EXPECT_NE(bytes.find("\r\nSTOP in module KELTA    at address "), std::string::npos);
}

struct ClosingCase {
    const char* name;
    const char* tmuxCommand;
    bool ignoreHangup;  // no signal tells the program: only its failed read or write
    bool atKeyPrompt;
};

void PrintTo(const ClosingCase& closing, std::ostream* out) { *out << closing.name; }

class TerminalClosed : public ::testing::TestWithParam<ClosingCase> {};

TEST_P(TerminalClosed, TheProgramEndsAtOnceWithoutSpinning) {
    const ClosingCase& closing = GetParam();
    PaneOptions options;
    options.ignoreHangup = closing.ignoreHangup;
    TmuxPane pane(options);
    ASSERT_TRUE(pane.waitForText(firstQuestion)) << pane.screenText();
    pane.type("12");
    if (closing.atKeyPrompt) pane.press("C-c");
    ASSERT_TRUE(pane.waitForText(closing.atKeyPrompt ? keyPrompt : "? 12")) << pane.screenText();
    const int pid = pane.programPid();
    const auto before = processState(pid);
    ASSERT_TRUE(before);
    pane.closeTerminal(closing.tmuxCommand);
    const auto ticks = cpuTicksOnceEnded(pid, std::chrono::seconds(2));
    if (!ticks) ::kill(pid, SIGKILL);
    ASSERT_TRUE(ticks) << "still running after its terminal closed";
    EXPECT_LT(*ticks - before->cpuTicks, sysconf(_SC_CLK_TCK) / 4) << "CPU used after the close";
}

INSTANTIATE_TEST_SUITE_P(Cases, TerminalClosed,
                         ::testing::Values(ClosingCase{"SessionKilledDuringAReply", "kill-session", false, false},
                                           ClosingCase{"PaneKilledAtTheKeyPrompt", "kill-pane", false, true},
                                           ClosingCase{"PaneKilledDuringAReplyHangupIgnored", "kill-pane", true, false},
                                           ClosingCase{"SessionKilledAtTheKeyPromptHangupIgnored", "kill-session", true,
                                                       true}),
                         test_support::CaseName{});

TEST(TerminalEnds, CtrlZTypesItsGlyphAndTheProgramGoesOn) {
    PaneOptions options;
    options.jobControl = true;  // where a Ctrl-Z that sent SIGTSTP would stop the job
    TmuxPane pane(options);
    ASSERT_TRUE(pane.waitForText(firstQuestion)) << pane.screenText();
    pane.type("3");
    pane.press("C-z");
    ASSERT_TRUE(replyRowReads(pane, "? 3→")) << pane.screenText();
    const auto process = processState(pane.programPid());
    ASSERT_TRUE(process);
    EXPECT_NE(process->state, 'T') << "stopped";
    pane.press("BSpace");
    pane.press("Enter");
    ASSERT_TRUE(pane.waitForText("НАПРЯЖЕНИЕ, V")) << pane.screenText();
}

TEST(TerminalEnds, InvalidUtf8TypedAtTheTerminalTypesNothing) {
    TmuxPane pane;
    ASSERT_TRUE(pane.waitForText(firstQuestion)) << pane.screenText();
    // Overlong, a surrogate, a byte never used, a lone continuation, a cut-off start.
    pane.press("-H c0 af e0 80 af ed a0 80 ff 80 d0");
    pane.type("3");
    ASSERT_TRUE(replyRowReads(pane, "? 3")) << pane.screenText();
    pane.press("Enter");
    ASSERT_TRUE(pane.waitForText("НАПРЯЖЕНИЕ, V")) << pane.screenText();
}

TEST(TerminalEnds, StoppedFromOutsideItGivesTheTerminalBackAndTakesItAgainOnContinue) {
    PaneOptions options;
    options.jobControl = true;
    TmuxPane pane(options);
    ASSERT_TRUE(pane.waitForText(firstQuestion)) << pane.screenText();
    pane.type("12");
    ASSERT_TRUE(replyRowReads(pane, "? 12")) << pane.screenText();
    ::kill(pane.programPid(), SIGTSTP);
    expectTerminalRestored(pane, Handback::WhileStopped);
    pane.continueStopped();
    // The repaint clears what the shell wrote meanwhile; raw mode is back when a
    // Backspace takes effect before any Enter.
    ASSERT_TRUE(pane.waitFor([](const auto& rows) { return rowWith(rows, "[stopped]") < 0; })) << pane.screenText();
    EXPECT_TRUE(replyRowReads(pane, "? 12")) << pane.screenText();
    pane.press("BSpace");
    ASSERT_TRUE(replyRowReads(pane, "? 1")) << pane.screenText();
    EXPECT_EQ(pane.cursorState(), "1 3 8\n");
    pane.press("C-c");
    ASSERT_TRUE(pane.waitForText(keyPrompt)) << pane.screenText();
    expectEndOnAKey(pane);
}

}  // namespace
}  // namespace rectifier::test_support
