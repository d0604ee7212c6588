// The session on a real pseudo-terminal: a small program in a process of its own
// shows a frame and reads one key; the test types, signals and watches the
// terminal's settings from the other side.

#include "platform/terminal_session.hpp"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <string>

#include "testing/poll_until.hpp"
#include "testing/pseudo_terminal.hpp"

namespace rectifier::platform {
namespace {

using test_support::pollUntil;
using test_support::PseudoTerminal;
using test_support::sameSettings;

// The program: draws "READY" with the cursor shown, exits with the code of the
// key it reads.
[[noreturn]] void readOneKey() {
    const auto session = TerminalSession::start();
    const ConsoleDevices devices = session->devices();
    ProgramEnd end;
    try {
        ScreenGrid grid;
        for (int column = 1; const char c : std::string("READY"))
            grid.at(1, column++).code = static_cast<std::uint8_t>(c);
        devices.display().refresh(grid, {true, CursorShape::Underline, 2, 1});
        const auto key = devices.keys().readKey();
        end.exitStatus = key ? key->code : 255;
    } catch (const ProgramEnd& ended) {
        end = ended;
    }
    std::_Exit(session->finish(end));
}

// In the session leader of a new pseudo-terminal: runs readOneKey() as the
// foreground job, the way a shell runs a command, in a process group of its own,
// and exits with how it ended (100 + the signal when a signal ended it).
[[noreturn]] void runAsForegroundJob() {
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setpgid(0, 0);
        ::signal(SIGTTOU, SIG_IGN);
        ::tcsetpgrp(STDIN_FILENO, ::getpid());
        ::signal(SIGTTOU, SIG_DFL);
        readOneKey();
    }
    ::signal(SIGHUP, SIG_IGN);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::_Exit(WIFSIGNALED(status) ? 100 + WTERMSIG(status) : WEXITSTATUS(status));
}

// The settings a new pseudo-terminal starts with.
termios freshSettings() {
    int scratch[2];
    termios found{};
    if (::openpty(&scratch[0], &scratch[1], nullptr, nullptr, nullptr) == 0) {
        ::tcgetattr(scratch[1], &found);
        ::close(scratch[0]);
        ::close(scratch[1]);
    }
    return found;
}

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        terminal.emplace(runAsForegroundJob, &found);
        ASSERT_TRUE(terminal->started());
        const pid_t leader = terminal->pid();
        ASSERT_TRUE(pollUntil([&] { return (job = ::tcgetpgrp(terminal->master())) != leader && job > 0; }));
        ASSERT_NE(terminal->waitFor("READY"), std::string::npos);
    }
    void TearDown() override {
        if (terminal && terminal->started()) ::kill(job, SIGKILL);
        terminal.reset();
    }
    // How the job ended, as runAsForegroundJob() tells it; -1 if it did not.
    int jobEnd() { return terminal->waitForExit().value_or(-1); }
    bool settingsAsFound() const { return sameSettings(terminal->settings(), found); }

    const termios found = freshSettings();
    std::optional<PseudoTerminal> terminal;
    pid_t job = -1;
};

TEST_F(SessionTest, CtrlCIsReadAsAKeyAndTheTerminalIsGivenBack) {
    EXPECT_FALSE(settingsAsFound());
    terminal->type("\x03");
    EXPECT_EQ(jobEnd(), 3);
    EXPECT_TRUE(settingsAsFound());
    EXPECT_TRUE(terminal->output().ends_with("\x1b[0 q\x1b[?25h"));
}

TEST_F(SessionTest, ASignalFromOutsideRestoresTheTerminalAndEndsTheProgramByIt) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        if (signal != SIGTERM) {
            TearDown();
            SetUp();
        }
        ::kill(job, signal);
        EXPECT_EQ(jobEnd(), 100 + signal) << signal;
        EXPECT_TRUE(settingsAsFound()) << signal;
        EXPECT_NE(terminal->output().find("\x1b[?25h", terminal->output().find("READY")), std::string::npos) << signal;
    }
}

TEST_F(SessionTest, AStopGivesTheTerminalBackAndTheContinuationTakesItAndRepaints) {
    const std::size_t firstFrameEnd = terminal->output().size();
    ::kill(job, SIGTSTP);
    EXPECT_TRUE(pollUntil([this] { return settingsAsFound(); }));
    ::kill(job, SIGCONT);
    EXPECT_NE(terminal->waitFor("READY", firstFrameEnd), std::string::npos);
    EXPECT_FALSE(settingsAsFound());
    terminal->type("a");
    EXPECT_EQ(jobEnd(), 'a');
    EXPECT_TRUE(settingsAsFound());
}

TEST_F(SessionTest, ClosingTheWindowEndsTheProgramAsAHangup) {
    terminal->hangUp();
    EXPECT_EQ(terminal->waitForExit(), 100 + SIGHUP);
}

}  // namespace
}  // namespace rectifier::platform
