// The whole program in a real pseudo-terminal: what the user sees, and that the
// terminal is given back exactly as it was on every way the program ends.

#include <gtest/gtest.h>

#include <signal.h>

#include "app/tests/tmux_pane.hpp"

namespace rectifier::testing {
namespace {

const std::string title = std::string(17, ' ') + "ПРОГРАММА РАСЧЕТА ВЫПРЯМИТЕЛЯ.";
const std::string subtitle = std::string(19, ' ') + "ВВЕДИТЕ ИСХОДНЫЕ ДАННЫЕ :";
const std::string keyPrompt = "Hit any key to return to system";

void expectTerminalRestored(const TmuxPane& pane) {
    EXPECT_EQ(pane.settingsBefore(), pane.settingsAfter());
    EXPECT_EQ(pane.cursorState().substr(0, 1), "1") << "cursor hidden after the end";
}

TEST(TerminalEndToEnd, ShowsTheTitleAndEndsOnAKey) {
    TmuxPane pane;
    ASSERT_TRUE(pane.waitForText(keyPrompt)) << pane.screenText();
    const auto rows = pane.screen();
    EXPECT_EQ(rows.at(0), title);
    EXPECT_EQ(rows.at(1), subtitle);
    EXPECT_NE(pane.screenText().find("STOP in module KELTA    at address "), std::string::npos);
    pane.type("x");
    ASSERT_TRUE(pane.waitForExit()) << pane.screenText();
    EXPECT_EQ(pane.exitStatus(), 0);
    expectTerminalRestored(pane);
}

TEST(TerminalEndToEnd, ASignalFromOutsideRestoresTheTerminalAndKillsTheProgram) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        TmuxPane pane;
        ASSERT_TRUE(pane.waitForText(keyPrompt)) << pane.screenText();
        ::kill(pane.programPid(), signal);
        ASSERT_TRUE(pane.waitForExit()) << pane.screenText();
        EXPECT_EQ(pane.exitStatus(), 128 + signal) << "signal " << signal;
        expectTerminalRestored(pane);
    }
}

TEST(TerminalEndToEnd, KeepsTheKeyPromptVisibleOnA24RowTerminal) {
    TmuxPane pane({.width = 80, .height = 24});
    ASSERT_TRUE(pane.waitForText(keyPrompt)) << pane.screenText();
    pane.type("x");
    ASSERT_TRUE(pane.waitForExit());
    EXPECT_EQ(pane.exitStatus(), 0);
}

TEST(TerminalEndToEnd, PromptStartsOnAFreshLineBelowTheLastText) {
    TmuxPane pane;
    ASSERT_TRUE(pane.waitForText(keyPrompt));
    pane.type("x");
    ASSERT_TRUE(pane.waitForExit());
    const auto rows = pane.screen();
    std::size_t done = 0;
    while (done < rows.size() && rows[done] != "[done]") ++done;
    ASSERT_LT(done, rows.size()) << pane.screenText();
    EXPECT_EQ(rows.at(done - 1), keyPrompt);
}

}  // namespace
}  // namespace rectifier::testing
