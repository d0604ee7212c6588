#include "platform/terminal.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/renderer.hpp"
#include "testing/pseudo_terminal.hpp"
#include "testing/read_all.hpp"

namespace rectifier::platform {
namespace {

using test_support::sameSettings;

// A pseudo-terminal: the program's side is `terminal`, the test's is `master`.
class PtyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
        ::fcntl(master, F_SETFL, O_NONBLOCK);
        ASSERT_EQ(::tcgetattr(terminal, &found), 0);
    }
    void TearDown() override {
        if (master >= 0) ::close(master);
        ::close(terminal);
    }
    termios current() const {
        termios settings{};
        ::tcgetattr(terminal, &settings);
        return settings;
    }
    // What the program has written to the terminal so far.
    std::string output() const { return test_support::readAll(master); }

    int master = -1;
    int terminal = -1;
    termios found{};
};

TEST_F(PtyTest, RawModeTurnsOffEverythingThatWouldTouchTheKeysOrTheOutput) {
    Terminal tty(terminal, false);
    ASSERT_TRUE(tty.enterRawMode(true));
    const termios raw = current();
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (IXON | ICRNL | INLCR | ISTRIP), 0u);
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    // CSIZE is a field of several bits, so it is compared whole with CS8.
    EXPECT_EQ(raw.c_cflag & CSIZE, tcflag_t{CS8});
}

TEST_F(PtyTest, WithKeysFromElsewhereTheSignalKeysStillSignal) {
    Terminal tty(terminal, false);
    ASSERT_TRUE(tty.enterRawMode(false));
    const termios raw = current();
    // ISIG left on means Ctrl-C at this terminal raises SIGINT instead of arriving as byte 3.
    EXPECT_NE(raw.c_lflag & ISIG, 0u);
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON), 0u);
}

TEST_F(PtyTest, TheUndoRestoresTheSettingsExactlyAndOnlyOnce) {
    Terminal tty(terminal, false);
    ASSERT_TRUE(tty.enterRawMode(true));
    ASSERT_TRUE(tty.enterRawMode(true));  // again, as after SIGCONT: the found settings stay
    tty.undo().undoAll();
    EXPECT_TRUE(sameSettings(current(), found));

    // Shows whether the second undoAll() does anything: replaying the saved settings would turn
    // ECHO back on.
    termios changedLater = found;
    changedLater.c_lflag &= ~tcflag_t(ECHO);
    ASSERT_EQ(::tcsetattr(terminal, TCSANOW, &changedLater), 0);
    tty.undo().undoAll();
    EXPECT_TRUE(sameSettings(current(), changedLater));
}

TEST_F(PtyTest, RawModeTakenAgainAfterAnUndoRestoresTheSettingsThenFound) {
    Terminal tty(terminal, false);
    ASSERT_TRUE(tty.enterRawMode(true));
    tty.undo().undoAll();
    termios changedWhileStopped = found;
    // A different interrupt character tells these settings from the first ones. The undo emptied
    // the log, so the next enterRawMode can record a new step.
    changedWhileStopped.c_cc[VINTR] = 7;
    ASSERT_EQ(::tcsetattr(terminal, TCSANOW, &changedWhileStopped), 0);
    ASSERT_TRUE(tty.enterRawMode(true));
    tty.undo().undoAll();
    EXPECT_TRUE(sameSettings(current(), changedWhileStopped));
}

TEST_F(PtyTest, TheUndoShowsTheCursorAndRestoresTheSettings) {
    Terminal tty(terminal, false);
    ASSERT_TRUE(tty.enterRawMode(true));
    // The renderer shares the log of tty, so one undoAll() covers both cursor and settings.
    Renderer renderer([&tty](std::string_view bytes) { tty.write(bytes); }, tty.size(), tty.undo());
    ScreenGrid grid;
    grid.at(1, 1).code = 'A';
    renderer.refresh(grid, {true, CursorShape::Block, 1, 2});
    renderer.refresh(grid, {});
    tty.undo().undoAll();
    EXPECT_TRUE(sameSettings(current(), found));
    const std::string bytes = output();
    // The first sequence resets the cursor's style, the second shows it; no output may follow
    // them.
    EXPECT_TRUE(bytes.ends_with("\x1b[0 q\x1b[?25h")) << bytes;
}

TEST_F(PtyTest, TheSizeIsTheWindowsOrTheStandardOneWhenUnknown) {
    Terminal tty(terminal, false);
    EXPECT_EQ(tty.size(), (TerminalSize{25, 80}));  // a new pty tells 0 x 0
    // Rows come first in winsize, then columns; both differ from the fallback 25 by 80.
    const winsize window{24, 100, 0, 0};
    ASSERT_EQ(::ioctl(master, TIOCSWINSZ, &window), 0);
    EXPECT_EQ(tty.size(), (TerminalSize{24, 100}));
}

TEST_F(PtyTest, AWriteToAClosedTerminalFailsAndIsNotTriedAgain) {
    Terminal tty(terminal, false);
    EXPECT_TRUE(tty.write("x"));
    ::close(master);
    master = -1;
    EXPECT_FALSE(tty.write("y"));
    EXPECT_FALSE(tty.write("z"));
}

}  // namespace
}  // namespace rectifier::platform
