// The whole program in a real pseudo-terminal: what the user sees, the keys the
// user types, and that the terminal is given back exactly as it was on every way
// the program ends.

#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>

#include "testing/program_paths.hpp"
#include "testing/terminal_restored.hpp"
#include "testing/tmux_pane.hpp"

namespace rectifier::test_support {
namespace {

const std::string zone2(14, ' ');
const std::string menuPrompt = "? ";

// The rows of a whole screen, trailing blanks removed, from app/tests/screens (the web
// page's test compares its screen with the same files).
std::vector<std::string> expectedScreen(const std::string& name) {
    std::ifstream file(sourcePath("app/tests/screens/" + name));
    std::vector<std::string> rows;
    for (std::string row; std::getline(file, row);) rows.push_back(row);
    return rows;
}

TEST(TerminalEndToEnd, TheTitleStandsAtTheTopAtStart) {
    TmuxPane pane;
    ASSERT_TRUE(pane.waitForText("-'4'")) << pane.screenText();
    const auto rows = pane.screen();
    EXPECT_EQ(rows.at(0), std::string(17, ' ') + "ПРОГРАММА РАСЧЕТА ВЫПРЯМИТЕЛЯ.");
    EXPECT_EQ(rows.at(1), std::string(19, ' ') + "ВВЕДИТЕ ИСХОДНЫЕ ДАННЫЕ :");
    EXPECT_EQ(rows.at(3), zone2 + "ТИП ВЫПРЯМИТЕЛЯ :");
    EXPECT_EQ(rows.at(8), "?");
    EXPECT_EQ(pane.cursorState(), "1 2 8\n") << "the cursor waits after the question mark";
}

// Answers the bridge design and two load currents, and expects the screen they give.
void expectTwoLoadRows(TmuxPane& pane) {
    answerBridgeDesign(pane);
    answer(pane, "НАПРЯЖЕНИЕ ,V :", "0");
    answer(pane, "17.43", "0.5");
    const auto expected = expectedScreen("bridge_two_load_rows.txt");
    pane.waitFor([&](const auto& rows) { return rows == expected; });
    EXPECT_EQ(pane.screen(), expected);
}

TEST(TerminalEndToEnd, AFullSessionShowsResultsAndLoadRowsThenEndsOnAKey) {
    TmuxPane pane;
    expectTwoLoadRows(pane);
    answer(pane, "13.66", "999");
    ASSERT_TRUE(pane.waitForText(keyPrompt)) << pane.screenText();
    const auto end = pane.screen();
    const int closing = rowWith(end, "Р А Б О Т А   З А К О Н Ч Е Н А.");
    ASSERT_GE(closing, 0);
    EXPECT_EQ(end.at(closing + 3).substr(0, 35), "STOP in module KELTA    at address ");
    EXPECT_EQ(end.at(closing + 5), keyPrompt);
    expectEndOnAKey(pane);
}

// A key typed just after the Enter of 999, or as the key prompt appears (an Enter
// typed twice), does not skip the stop report: keys typed during the short pause
// before the key wait are dropped.
TEST(TerminalEndToEnd, AKeyTypedJustAfterTheLastEnterDoesNotEndTheProgram) {
    TmuxPane pane;
    answerBridgeDesign(pane);
    answer(pane, "НАПРЯЖЕНИЕ ,V :", "999");
    pane.press("Enter");
    ASSERT_TRUE(pane.waitForText(keyPrompt)) << pane.screenText();
    pane.press("Enter");
    EXPECT_FALSE(pane.waitForExit(std::chrono::seconds(1))) << "the stop report was skipped";
    expectEndOnAKey(pane);
}

// In the C locale the program asks the terminal whether it shows UTF-8; tmux does,
// and the session's screen is the one of a UTF-8 locale.
TEST(TerminalEndToEnd, InTheCLocaleTheScreenIsTheOneOfAUtf8Locale) {
    PaneOptions cLocale;
    cLocale.locale = "C";
    TmuxPane pane(cLocale);
    expectTwoLoadRows(pane);
}

TEST(TerminalEndToEnd, ASignalFromOutsideRestoresTheTerminalAndKillsTheProgram) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        TmuxPane pane;
        ASSERT_TRUE(pane.waitForText("-'4'")) << pane.screenText();
        pane.type("12");
        ASSERT_TRUE(pane.waitForText("? 12"));
        ::kill(pane.programPid(), signal);
        ASSERT_TRUE(pane.waitForExit()) << pane.screenText();
        EXPECT_EQ(pane.exitStatus(), 128 + signal) << "signal " << signal;
        expectTerminalRestored(pane);
    }
}

TEST(TerminalEndToEnd, CtrlCBreaksOffTheReplyAndWaitsForAKey) {
    TmuxPane pane;
    ASSERT_TRUE(pane.waitForText("-'4'"));
    pane.type("12");
    pane.press("Home");
    pane.press("C-c");
    ASSERT_TRUE(pane.waitForText(keyPrompt)) << pane.screenText();
    const auto rows = pane.screen();
    const int prompt = rowWith(rows, keyPrompt);
    EXPECT_EQ(rows.at(prompt - 1), "? 12*Break*");
    expectEndOnAKey(pane);
}

TEST(TerminalEndToEnd, EditingKeysActOnTheReply) {
    TmuxPane pane;
    ASSERT_TRUE(pane.waitForText("-'4'"));
    // "1234", Home, Del -> "234"; End, Left, Backspace -> "24"; Right types nothing
    // before the end; Esc clears; then "3".
    pane.type("1234");
    pane.press("Home");
    pane.press("DC");
    pane.press("End");
    pane.press("Left");
    pane.press("BSpace");
    ASSERT_TRUE(pane.waitFor([](const auto& rows) { return rows.at(8) == "? 24"; })) << pane.screenText();
    pane.press("Escape");
    ASSERT_TRUE(pane.waitFor([](const auto& rows) { return rows.at(8) == "?"; })) << pane.screenText();
    pane.type("3");
    pane.press("Enter");
    ASSERT_TRUE(pane.waitForText("НАПРЯЖЕНИЕ, V")) << pane.screenText();
}

TEST(TerminalEndToEnd, CyrillicTypedInUtf8ArrivesAsTheCoreType) {
    TmuxPane pane;
    answer(pane, "-'4'", "2");
    answer(pane, "НАПРЯЖЕНИЕ, V", "12");
    answer(pane, "ТОК НАГРУЗКИ, A", "1");
    answer(pane, "ШЛ, ОЛ ИЛИ ПЛ", "ПЛ");
    ASSERT_TRUE(pane.waitForText("ПЛ               ? ПЛ")) << pane.screenText();
    answer(pane, "ПУЛЬСАЦИЙ", "5");
    // The centre-tap winding voltage with core ПЛ differs from the one with ШЛ.
    ASSERT_TRUE(pane.waitForText(" 2 ПO ")) << pane.screenText();
    EXPECT_EQ(pane.screenText().find("НЕЛЬЗЯ"), std::string::npos);
}

TEST(TerminalEndToEnd, ControlCharactersAreShownAsGlyphsNeverSentToTheTerminal) {
    TmuxPane pane;
    ASSERT_TRUE(pane.waitForText("-'4'"));
    pane.press("C-a");
    pane.press("C-v");
    pane.press("C-z");
    ASSERT_TRUE(pane.waitFor([](const auto& rows) { return rows.at(8) == "? ☺▬→"; })) << pane.screenText();
}

TEST(TerminalEndToEnd, EscapeBytesInRedirectedInputAreEchoedAsText) {
    const std::string input = scratchPath("escape_bytes.in");
    std::ofstream(input, std::ios::binary) << "\x07[2J\x1b[2J1\r\n\x7f";
    PaneOptions options;
    options.standardInput = input;
    TmuxPane pane(options);
    ASSERT_TRUE(pane.waitForExit()) << pane.screenText();
    const auto rows = pane.screen();
    EXPECT_EQ(rows.at(0), std::string(17, ' ') + "ПРОГРАММА РАСЧЕТА ВЫПРЯМИТЕЛЯ.") << "the screen was cleared";
    EXPECT_NE(pane.screenText().find("? [2J1"), std::string::npos) << pane.screenText();
    EXPECT_NE(pane.screenText().find("Input past end of file"), std::string::npos);
    EXPECT_EQ(pane.exitStatus(), 0);
}

TEST(TerminalEndToEnd, KeepsTheReplyAndTheKeyPromptVisibleOnA24RowTerminal) {
    PaneOptions shortTerminal;
    shortTerminal.height = 24;
    TmuxPane pane(shortTerminal);
    answerBridgeDesign(pane);
    answer(pane, "НАПРЯЖЕНИЕ ,V :", "0");
    ASSERT_TRUE(pane.waitForText("17.43")) << pane.screenText();
    answer(pane, "17.43", "999");
    ASSERT_TRUE(pane.waitForText(keyPrompt)) << pane.screenText();
    expectEndOnAKey(pane);
}

TEST(TerminalEndToEnd, TheShellPromptStartsOnAFreshLineBelowTheLastText) {
    TmuxPane pane;
    ASSERT_TRUE(pane.waitForText("-'4'"));
    pane.press("C-c");
    ASSERT_TRUE(pane.waitForText(keyPrompt));
    ASSERT_TRUE(pane.hitKeyUntilExit()) << pane.screenText();
    const auto rows = pane.screen();
    const int done = rowWith(rows, "[done]");
    ASSERT_GT(done, 0) << pane.screenText();
    EXPECT_EQ(rows.at(done), "[done]");
    EXPECT_EQ(rows.at(done - 1), keyPrompt);
}

}  // namespace
}  // namespace rectifier::test_support
