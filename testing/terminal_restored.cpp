#include "testing/terminal_restored.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace rectifier::test_support {

namespace {

// The last escape sequence in `sent` matching `pattern`; empty when there is none.
std::string lastSequence(const std::string& sent, const std::regex& pattern) {
    std::string last;
    for (auto match = std::sregex_iterator(sent.begin(), sent.end(), pattern); match != std::sregex_iterator();
         ++match) {
        last = match->str();
    }
    return last;
}

// Succeeds when no sequence of the kind was sent, or the last one was `restoring`.
::testing::AssertionResult lastIsRestoring(const std::string& sent, const char* pattern, const std::string& restoring) {
    const std::string last = lastSequence(sent, std::regex(pattern));
    if (last.empty() || last == restoring) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "last sequence ESC" << last.substr(1) << " instead of ESC"
                                         << restoring.substr(1);
}

// The shell's `mark` begins a row of its own, right below a row of the program's text.
void expectFreshLineBelowText(const std::vector<std::string>& rows, const std::string& mark) {
    int markRow = -1;
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        // Later matches overwrite earlier ones, so the lowest row with the mark counts.
        if (rows[row].find(mark) != std::string::npos) markRow = row;
    }
    // Row 0 fails too, because the check of the row above needs one to exist.
    ASSERT_GT(markRow, 0) << mark << " not below any text";
    // rfind from position 0 can match only at the very start of the row.
    EXPECT_EQ(rows[markRow].rfind(mark, 0), 0u) << "the shell's line does not start at column 1";
    EXPECT_NE(rows[markRow - 1], "") << "an empty row between the program's text and the shell";
}

}  // namespace

void expectTerminalRestored(const TmuxPane& pane, Handback moment) {
    const bool stopped = moment == Handback::WhileStopped;
    const std::string mark = stopped ? "[stopped]" : "[done]";
    // A stopped program must already have put the settings back, so that moment is compared
    // instead of the end.
    EXPECT_EQ(pane.settingsBefore(), stopped ? pane.settingsWhileStopped() : pane.settingsAfter());
    EXPECT_EQ(pane.cursorState().substr(0, 1), "1") << "cursor hidden";
    const auto sent = pane.sentUpTo(mark);
    // Stops here on failure, since `sent` is dereferenced next.
    ASSERT_TRUE(sent) << "the shell never wrote " << mark;
    expectSequencesRestored(*sent);
    expectFreshLineBelowText(pane.screen(), mark);
}

void expectSequencesRestored(const std::string& sent) {
    EXPECT_TRUE(lastIsRestoring(sent, "\x1b\\[[0-9]* q", "\x1b[0 q")) << "cursor shape";
    // Hiding the cursor with ESC [?25l and later sending ESC [?25h passes; the reverse order
    // fails.
    EXPECT_TRUE(lastIsRestoring(sent, "\x1b\\[\\?25[hl]", "\x1b[?25h")) << "cursor visibility";
    EXPECT_TRUE(lastIsRestoring(sent, "\x1b\\[[0-9;]*r", "\x1b[r")) << "scrolling region";
}

void expectEndOnAKey(TmuxPane& pane) {
    ASSERT_TRUE(pane.hitKeyUntilExit()) << pane.screenText();
    EXPECT_EQ(pane.exitStatus(), 0);
    expectTerminalRestored(pane);
}

}  // namespace rectifier::test_support
