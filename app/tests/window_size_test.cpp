// Windows smaller than the 80 x 25 screen: at 80 x 24 the bottom row stays on the
// window's last row; smaller, a notice asks for a larger window, and the keys typed
// meanwhile wait until it is large enough again, but for the break.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "testing/terminal_restored.hpp"
#include "testing/tmux_pane.hpp"

namespace rectifier::test_support {
namespace {

const std::string notice = "Please enlarge the window to 80 x 24 (now 60 x 20)";

// Row 25 with the function-key line on: the numbers 1 to 10, one every 8 columns.
std::string functionKeyLine() {
    std::string line;
    for (int key = 1; key <= 10; ++key) line += (std::to_string(key) + std::string(8, ' ')).substr(0, 8);
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

// The rows are 0-based here: row 23 is the window's last.
TEST(WindowSize, At80By24TheFunctionKeyLineStaysOnTheLastRowBelowTheCursorsRow) {
    PaneOptions options;
    options.height = 24;
    TmuxPane pane(options);
    ASSERT_TRUE(pane.waitForText(firstQuestion)) << pane.screenText();
    pane.press("C-t");
    ASSERT_TRUE(pane.waitFor([](const auto& rows) { return rows.size() == 24 && rows[23] == functionKeyLine(); }))
        << pane.screenText();
    answerBridgeDesign(pane);
    // Load rows until the text area has scrolled: the reply row is then text row 24.
    for (const auto& [current, voltage] :
         {std::pair{"0", "17.43"}, {"0.1", "15.98"}, {"0.5", "13.66"}, {"1.5", "10.79"}}) {
        pane.type(current);
        pane.press("Enter");
        ASSERT_TRUE(pane.waitForText(voltage)) << pane.screenText();
    }
    const auto rows = pane.screen();
    ASSERT_EQ(rows.size(), 24u);
    EXPECT_EQ(rows[23], functionKeyLine()) << pane.screenText();
    EXPECT_EQ(rows[22], "                 ?") << pane.screenText();
    EXPECT_EQ(pane.cursorState(), "1 19 22\n") << "the cursor waits after the question mark";
    EXPECT_NE(rows[21].find("10.79"), std::string::npos) << pane.screenText();
    pane.press("C-t");
    ASSERT_TRUE(pane.waitFor([](const auto& shown) { return shown.size() == 24 && shown[23].empty(); }))
        << pane.screenText();
    EXPECT_EQ(pane.screen()[22], "                 ?");
}

TEST(WindowSize, KeysTypedWhileTheWindowIsTooSmallWaitUntilItIsLargeEnough) {
    TmuxPane pane;
    ASSERT_TRUE(pane.waitForText(firstQuestion)) << pane.screenText();
    pane.resize(60, 20);
    ASSERT_TRUE(pane.waitForText("waits until then")) << pane.screenText();
    EXPECT_NE(pane.screenText().find(notice), std::string::npos) << pane.screenText();
    pane.type("3");
    pane.press("Enter");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_NE(pane.screenText().find(notice), std::string::npos) << pane.screenText();
    pane.resize(80, 25);
    ASSERT_TRUE(pane.waitForText("НАПРЯЖЕНИЕ, V")) << pane.screenText();
    EXPECT_EQ(pane.screen().at(8), "? 3") << pane.screenText();
}

// A Ctrl-C while the window is too small breaks at once: the notice then says that
// the program has ended and waits for a key, which ends it at that size and leaves
// the screen's text behind.
TEST(WindowSize, ABreakWhileTooSmallSaysThatTheProgramHasEndedAndAKeyEndsIt) {
    TmuxPane pane;
    ASSERT_TRUE(pane.waitForText(firstQuestion)) << pane.screenText();
    pane.type("12");
    ASSERT_TRUE(pane.waitForText("? 12")) << pane.screenText();
    pane.resize(60, 20);
    ASSERT_TRUE(pane.waitForText("waits until then")) << pane.screenText();
    pane.press("C-c");
    ASSERT_TRUE(pane.waitForText("The program has ended and waits for a key")) << pane.screenText();
    ASSERT_TRUE(pane.hitKeyUntilExit()) << pane.screenText();
    EXPECT_EQ(pane.exitStatus(), 0);
    const auto rows = pane.screen();
    EXPECT_EQ(rowWith(rows, "The program has ended"), -1) << pane.screenText();
    EXPECT_NE(rowWith(rows, "? 12*Break*"), -1) << pane.screenText();
    EXPECT_EQ(rowWith(rows, keyPrompt) + 1, rowWith(rows, "[done]")) << pane.screenText();
}

// The repaint for the new size meets the held Ctrl-C unread: it stays the key it is.
TEST(WindowSize, CtrlCTypedWhileTooSmallBreaksOffTheReplyOnceTheWindowIsLargeEnough) {
    TmuxPane pane;
    ASSERT_TRUE(pane.waitForText(firstQuestion)) << pane.screenText();
    pane.type("12");
    ASSERT_TRUE(pane.waitForText("? 12")) << pane.screenText();
    pane.resize(40, 10);
    ASSERT_TRUE(pane.waitForText("then")) << pane.screenText();
    pane.press("C-c");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pane.resize(80, 25);
    ASSERT_TRUE(pane.waitForText(keyPrompt)) << pane.screenText();
    const auto rows = pane.screen();
    EXPECT_EQ(rows.at(0), std::string(17, ' ') + title) << pane.screenText();
    EXPECT_EQ(rows.at(rowWith(rows, keyPrompt) - 1), "? 12*Break*") << pane.screenText();
    expectEndOnAKey(pane);
}

// No word of the notice is cut at the window's edge.
TEST(WindowSize, TheNoticeBreaksBetweenWords) {
    for (const int width : {40, 60}) {
        TmuxPane pane;
        ASSERT_TRUE(pane.waitForText(firstQuestion)) << pane.screenText();
        pane.resize(width, 10);
        ASSERT_TRUE(pane.waitForText("then")) << pane.screenText();
        std::string words;
        for (const std::string& row : pane.screen()) {
            if (row.empty()) continue;
            EXPECT_NE(row.front(), ' ') << pane.screenText();
            words += (words.empty() ? "" : " ") + row;
        }
        EXPECT_EQ(words, "Please enlarge the window to 80 x 24 (now " + std::to_string(width) +
                             " x 10): the program waits until then");
    }
}

TEST(WindowSize, EndingWhileTooSmallLeavesTheScreensTextNotTheNotice) {
    TmuxPane pane;
    ASSERT_TRUE(pane.waitForText(firstQuestion)) << pane.screenText();
    pane.resize(60, 20);
    ASSERT_TRUE(pane.waitForText("waits until then")) << pane.screenText();
    ::kill(pane.programPid(), SIGTERM);
    ASSERT_TRUE(pane.waitForExit()) << pane.screenText();
    const auto rows = pane.screen();
    EXPECT_EQ(rowWith(rows, "Please enlarge"), -1) << pane.screenText();
    const int menuEnd = rowWith(rows, firstQuestion);
    ASSERT_GE(menuEnd, 0) << pane.screenText();
    EXPECT_EQ(rows.at(menuEnd + 1), "?") << pane.screenText();
    EXPECT_LT(menuEnd + 1, rowWith(rows, "[done]"));
    EXPECT_NE(rowWith(rows, "ПРОГРАММА РАСЧЕТА ВЫПРЯМИТЕЛЯ."), -1) << pane.screenText();
}

}  // namespace
}  // namespace rectifier::test_support
