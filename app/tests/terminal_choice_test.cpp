// Which terminal the program draws on and reads its keys from: standard output's
// terminal, else standard input's; keys from standard input's terminal; and no
// controlling terminal needed when the streams are terminals.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include "testing/poll_until.hpp"
#include "testing/program_process.hpp"
#include "testing/pseudo_terminal.hpp"
#include "testing/read_all.hpp"
#include "testing/terminal_restored.hpp"
#include "testing/tmux_pane.hpp"

extern char** environ;

namespace rectifier::test_support {
namespace {

// A pseudo-terminal other than the pane's: the test holds its master and one
// descriptor of its own terminal side, which keeps its settings alive.
class OtherTerminal {
public:
    OtherTerminal() {
        char name[256];
        if (::openpty(&master_, &side_, name, nullptr, nullptr) == 0) name_ = name;
        ::fcntl(master_, F_SETFL, O_NONBLOCK);
        ::tcgetattr(side_, &found_);
    }
    ~OtherTerminal() {
        ::close(master_);
        ::close(side_);
    }
    const std::string& name() const { return name_; }
    void type(const std::string& bytes) const {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Everything written on it so far.
    const std::string& received() {
        received_ += test_support::readAll(master_);
        return received_;
    }
    bool settingsAsFound() const {
        termios now{};
        ::tcgetattr(side_, &now);
        return test_support::sameSettings(now, found_);
    }

private:
    int master_ = -1;
    int side_ = -1;
    std::string name_;
    termios found_{};
    std::string received_;
};

TEST(TerminalChoice, WithoutAControllingTerminalItUsesTheTerminalOfItsStreams) {
    PaneOptions options;
    options.ownSession = true;
    TmuxPane pane(options);
    answer(pane, firstQuestion, "3");
    ASSERT_TRUE(pane.waitForText("НАПРЯЖЕНИЕ, V")) << pane.screenText();
    pane.press("C-c");
    ASSERT_TRUE(pane.waitForText(keyPrompt)) << pane.screenText();
    expectEndOnAKey(pane);
}

TEST(TerminalChoice, ItDrawsOnTheTerminalOfStandardOutputNotOnTheInvokingOne) {
    OtherTerminal other;
    PaneOptions options;
    options.standardInput = sourcePath("app/tests/golden/bridge.in");
    options.standardOutput = other.name();
    TmuxPane pane(options);
    pollUntil([&] {
        other.received();  // a terminal that is read, so the program never waits on it
        return pane.waitForExit(std::chrono::milliseconds(20));
    });
    ASSERT_TRUE(pane.waitForExit()) << pane.screenText();
    EXPECT_EQ(pane.exitStatus(), 0);
    EXPECT_NE(other.received().find(title), std::string::npos) << other.received();
    EXPECT_NE(other.received().find("STOP in module KELTA"), std::string::npos);
    EXPECT_EQ(pane.screenText().find(title), std::string::npos) << pane.screenText();
    EXPECT_TRUE(other.settingsAsFound());
    EXPECT_EQ(pane.settingsBefore(), pane.settingsAfter());
}

TEST(TerminalChoice, ItReadsKeysFromTheTerminalOfStandardInput) {
    OtherTerminal other;
    PaneOptions options;
    options.standardInput = other.name();
    TmuxPane pane(options);
    ASSERT_TRUE(pane.waitForText(firstQuestion)) << pane.screenText();
    EXPECT_FALSE(other.settingsAsFound()) << "the keys' terminal is not in raw mode";
    pane.type("1");  // the pane's keys are not the program's
    other.type("3\r");
    ASSERT_TRUE(pane.waitForText("НАПРЯЖЕНИЕ, V")) << pane.screenText();
    EXPECT_EQ(rowWith(pane.screen(), "? 3"), 8) << pane.screenText();
    other.type("\x03");
    ASSERT_TRUE(pane.waitForText(keyPrompt)) << pane.screenText();
    pollUntil([&] {
        if (pane.waitForExit(std::chrono::milliseconds(200))) return true;
        other.type("x");
        return false;
    });
    ASSERT_TRUE(pane.waitForExit()) << pane.screenText();
    EXPECT_EQ(pane.exitStatus(), 0);
    expectTerminalRestored(pane);
    EXPECT_TRUE(other.settingsAsFound());
}

// The program in a session of its own, as another user when run as root, with
// standard input the terminal `path` opened for reading only and standard output
// not a terminal: no way to draw is left. The program is opened before the user
// changes, so the directories above it need not be open to that user.
[[noreturn]] void runWithUnreachableTerminal(const std::string& path, int errorFd) {
    const int input = ::open(path.c_str(), O_RDONLY | O_NOCTTY);
    const std::string program = programPath();
    const int executable = ::open(program.c_str(), O_RDONLY | O_CLOEXEC);
    ::chmod(path.c_str(), 0);
    if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(126);
    ::setsid();
    ::dup2(input, STDIN_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(errorFd, STDERR_FILENO);
    char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    ::fexecve(executable, arguments, environ);
    std::_Exit(127);
}

TEST(TerminalChoice, WithNoUsableTerminalItSaysWhyAndEndsWithStatusOne) {
    OtherTerminal other;
    int errorPipe[2];
    ASSERT_EQ(::pipe(errorPipe), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(errorPipe[0]);
        runWithUnreachableTerminal(other.name(), errorPipe[1]);
    }
    ::close(errorPipe[1]);
    const std::string standardError = readToEnd(errorPipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(
        standardError.starts_with("rectifier: no usable terminal: cannot open " + other.name() + ": Permission denied"))
        << standardError;
    EXPECT_EQ(standardError.find('\n'), standardError.size() - 1) << standardError;
    EXPECT_TRUE(other.received().empty()) << other.received();
}

}  // namespace
}  // namespace rectifier::test_support
