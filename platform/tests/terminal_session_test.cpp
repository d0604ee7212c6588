// The session on a real pseudo-terminal: a small program in a process of its own
// shows a frame and reads one key; the test types, signals and watches the
// terminal's settings from the other side.

#include "platform/terminal_session.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>

namespace rectifier::platform {
namespace {

using namespace std::chrono_literals;

// The program: draws "READY" with the cursor shown, exits with the code of the
// key it reads.
[[noreturn]] void readOneKey() {
    const auto session = TerminalSession::start();
    const ConsoleDevices devices = session->devices();
    ProgramEnd end;
    try {
        ScreenGrid grid;
        for (int column = 1; const char c : std::string("READY")) grid.at(1, column++).code = static_cast<std::uint8_t>(c);
        devices.display().refresh(grid, {true, CursorShape::Underline, 2, 1});
        const auto key = devices.keys().readKey();
        end.exitStatus = key ? key->code : 255;
    } catch (const ProgramEnd& ended) {
        end = ended;
    }
    std::_Exit(session->finish(end));
}

// Runs readOneKey() as the foreground job of a new pseudo-terminal, the way a
// shell runs a command: in a process group of its own under a session leader.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        int scratch[2];
        ASSERT_EQ(::openpty(&scratch[0], &scratch[1], nullptr, nullptr, nullptr), 0);
        ::tcgetattr(scratch[1], &found);
        ::close(scratch[0]);
        ::close(scratch[1]);
        winsize window{25, 80, 0, 0};
        leader = ::forkpty(&master, nullptr, &found, &window);
        ASSERT_GE(leader, 0);
        if (leader == 0) runAsForegroundJob();
        ::fcntl(master, F_SETFL, O_NONBLOCK);
        ASSERT_TRUE(waitFor([this] { return (job = ::tcgetpgrp(master)) != leader && job > 0; }));
        ASSERT_TRUE(waitForOutput("READY"));
    }
    void TearDown() override {
        if (leader > 0 && ::waitpid(leader, nullptr, WNOHANG) == 0) {
            ::kill(job, SIGKILL);
            ::kill(leader, SIGKILL);
            ::waitpid(leader, nullptr, 0);
        }
        ::close(master);
    }

    // In the session leader: starts the job and exits with how it ended
    // (100 + the signal when a signal ended it).
    [[noreturn]] static void runAsForegroundJob() {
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

    static bool waitFor(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            ::usleep(2000);
        }
        return true;
    }
    bool waitForOutput(const std::string& text, std::size_t from = 0) {
        return waitFor([&] {
            readOutput();
            return output.find(text, from) != std::string::npos;
        });
    }
    void readOutput() {
        char buffer[4096];
        ssize_t count;
        while ((count = ::read(master, buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<std::size_t>(count));
    }
    // How the job ended, as runAsForegroundJob() tells it; -1 if it did not.
    int jobEnd() {
        int status = -1;
        const bool ended = waitFor([&] { return ::waitpid(leader, &status, WNOHANG) == leader; });
        leader = ended ? -1 : leader;
        readOutput();
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    termios settings() const {
        termios current{};
        ::tcgetattr(master, &current);
        return current;
    }
    bool settingsAsFound() const {
        const termios current = settings();
        return current.c_iflag == found.c_iflag && current.c_oflag == found.c_oflag &&
               current.c_lflag == found.c_lflag && current.c_cflag == found.c_cflag &&
               std::memcmp(current.c_cc, found.c_cc, sizeof found.c_cc) == 0;
    }

    termios found{};
    int master = -1;
    pid_t leader = -1;
    pid_t job = -1;
    std::string output;
};

TEST_F(SessionTest, CtrlCIsReadAsAKeyAndTheTerminalIsGivenBack) {
    EXPECT_FALSE(settingsAsFound());
    ASSERT_EQ(::write(master, "\x03", 1), 1);
    EXPECT_EQ(jobEnd(), 3);
    EXPECT_TRUE(settingsAsFound());
    EXPECT_TRUE(output.ends_with("\x1b[0 q\x1b[?25h"));
}

TEST_F(SessionTest, ASignalFromOutsideRestoresTheTerminalAndEndsTheProgramByIt) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        if (signal != SIGTERM) {
            TearDown();
            output.clear();
            SetUp();
        }
        ::kill(job, signal);
        EXPECT_EQ(jobEnd(), 100 + signal) << signal;
        EXPECT_TRUE(settingsAsFound()) << signal;
        EXPECT_NE(output.find("\x1b[?25h", output.find("READY")), std::string::npos) << signal;
    }
}

TEST_F(SessionTest, AStopGivesTheTerminalBackAndTheContinuationTakesItAndRepaints) {
    const std::size_t firstFrameEnd = output.size();
    ::kill(job, SIGTSTP);
    EXPECT_TRUE(waitFor([this] { return settingsAsFound(); }));
    ::kill(job, SIGCONT);
    EXPECT_TRUE(waitForOutput("READY", firstFrameEnd));
    EXPECT_FALSE(settingsAsFound());
    ASSERT_EQ(::write(master, "a", 1), 1);
    EXPECT_EQ(jobEnd(), 'a');
    EXPECT_TRUE(settingsAsFound());
}

TEST_F(SessionTest, ClosingTheWindowEndsTheProgramAsAHangup) {
    ::close(master);
    master = -1;
    int status = 0;
    ASSERT_TRUE(waitFor([&] { return ::waitpid(leader, &status, WNOHANG) == leader; }));
    leader = -1;
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 100 + SIGHUP);
}

}  // namespace
}  // namespace rectifier::platform
