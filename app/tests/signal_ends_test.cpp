// Signals end the program at once and give the terminal back, wherever it waits: on
// an idle FIFO for input, on a stalled pipe for output, on a terminal that reads
// nothing; and every signal whose default action ends the process, faults of the
// program included, restores the terminal before that action.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "testing/case_name.hpp"
#include "testing/poll_until.hpp"
#include "testing/process_state.hpp"
#include "testing/program_paths.hpp"
#include "testing/pseudo_terminal.hpp"
#include "testing/terminal_restored.hpp"
#include "testing/tmux_pane.hpp"

namespace rectifier::test_support {
namespace {

using namespace std::chrono_literals;

const std::string firstQuestion = "-'4'";
const std::string designAnswers = "3\r12\r1\rШЛ\r5\r";

// The program on a pseudo-terminal of its own in UTF-8, its standard input or output
// the file `input` or `output` when given (and SIGHUP ignored, as nohup leaves it,
// when asked), with no core file for the signals that
// make one; and the terminal's settings before it started.
class Program {
public:
    explicit Program(const std::string& input = {}, const std::string& output = {}, bool ignoreHangup = false)
        : found_(defaultSettings()),
          terminal_([&] { PseudoTerminal::execProgram([&] { prepare(input, output, ignoreHangup); }); }, &found_) {}

    PseudoTerminal& terminal() { return terminal_; }
    bool settingsAsFound() const { return sameSettings(terminal_.settings(), found_); }

private:
    static termios defaultSettings() {
        int master = -1;
        int side = -1;
        termios settings{};
        ::openpty(&master, &side, nullptr, nullptr, nullptr);
        ::tcgetattr(side, &settings);
        ::close(master);
        ::close(side);
        return settings;
    }
    static void prepare(const std::string& input, const std::string& output, bool ignoreHangup) {
        if (ignoreHangup) ::signal(SIGHUP, SIG_IGN);
        if (!input.empty()) ::dup2(::open(input.c_str(), O_RDONLY | O_NOCTTY), STDIN_FILENO);
        if (!output.empty()) ::dup2(::open(output.c_str(), O_WRONLY | O_NOCTTY), STDOUT_FILENO);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setenv("LANG", "C.UTF-8", 1);
        ::setenv("LC_ALL", "C.UTF-8", 1);
        ::setenv("TERM", "xterm", 1);
    }

    termios found_;
    PseudoTerminal terminal_;
};

// A FIFO the test holds open at both ends: a writer that sends nothing, a reader
// that takes nothing, and as little room as a pipe can have.
class HeldFifo {
public:
    HeldFifo() : path_(scratchPath("held_fifo")) {
        ::mkfifo(path_.c_str(), 0600);
        fd_ = ::open(path_.c_str(), O_RDWR | O_NONBLOCK);
        ::fcntl(fd_, F_SETPIPE_SZ, 4096);
    }
    ~HeldFifo() {
        ::close(fd_);
        std::filesystem::remove(path_);
    }
    const std::string& path() const { return path_; }
    // Types with `typeMore` until the bytes the FIFO holds stop growing: its writer
    // is blocked. False if that does not happen within the deadline.
    bool fillWith(const std::function<void()>& typeMore) const {
        int last = -1;
        int unchanged = 0;
        return pollUntil(
            [&] {
                typeMore();
                int held = 0;
                ::ioctl(fd_, FIONREAD, &held);
                unchanged = held > 0 && held == last ? unchanged + 1 : 0;
                last = held;
                return unchanged >= 10;
            },
            20s, 30ms);
    }

private:
    std::string path_;
    int fd_ = -1;
};

// What ends the program: a signal sent to it, or (0) a Ctrl-C typed at its terminal.
struct Ending {
    const char* name;
    int signal;
};

enum class Blocked { OnIdleInput, OnStalledOutput, OnUnreadTerminal };

struct BlockedCase {
    Blocked where;
    Ending ending;
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }
void PrintTo(const BlockedCase& blocked, std::ostream* out) { PrintTo(blocked.ending, out); }

// Brings the program to where it blocks: the first question with its input an idle
// FIFO; or, with its output a FIFO that takes nothing, the first frame (the question
// goes into the FIFO) and load currents typed until the FIFO stalls; or load
// currents typed, and the terminal no longer read after the first question, until
// the program's output fills it.
void blockProgram(PseudoTerminal& program, Blocked where, const HeldFifo& fifo) {
    const std::string ready = where == Blocked::OnStalledOutput ? "\x1b[2J" : firstQuestion;
    ASSERT_NE(program.waitFor(ready), std::string::npos) << "no first frame";  // raw mode is on before it
    if (where == Blocked::OnIdleInput) return;
    program.type(designAnswers);
    if (where == Blocked::OnStalledOutput) {
        ASSERT_TRUE(fifo.fillWith([&] { program.type("0.5\r0.5\r"); })) << "the output never stalled";
        return;
    }
    for (int reply = 0; reply < 400; ++reply) program.type("0.5\r");
    std::this_thread::sleep_for(300ms);  // the program is now inside its blocked write
}

class BlockedProgram : public ::testing::TestWithParam<BlockedCase> {};

TEST_P(BlockedProgram, EndsAtOnceByTheSignalWithTheTerminalRestored) {
    const auto& [where, ending] = GetParam();
    HeldFifo fifo;
    Program program(where == Blocked::OnIdleInput ? fifo.path() : "",
                    where == Blocked::OnStalledOutput ? fifo.path() : "");
    PseudoTerminal& terminal = program.terminal();
    blockProgram(terminal, where, fifo);
    ASSERT_FALSE(program.settingsAsFound()) << "not in raw mode";
    if (ending.signal != 0) ::kill(terminal.pid(), ending.signal);
    else terminal.type("\x03");
    const auto status = terminal.waitForExit(3s);
    ASSERT_TRUE(status) << "still running";
    EXPECT_EQ(*status, 128 + (ending.signal != 0 ? ending.signal : SIGINT));
    EXPECT_TRUE(program.settingsAsFound());
    expectSequencesRestored(terminal.output());
}

constexpr Ending outsideEndings[] = {{"Term", SIGTERM}, {"Hup", SIGHUP}, {"Int", SIGINT}, {"CtrlC", 0}};

std::vector<BlockedCase> blockedCases() {
    std::vector<BlockedCase> cases;
    for (const Blocked where : {Blocked::OnIdleInput, Blocked::OnStalledOutput, Blocked::OnUnreadTerminal}) {
        for (const Ending& ending : outsideEndings) cases.push_back({where, ending});
    }
    return cases;
}

std::string blockedName(const ::testing::TestParamInfo<BlockedCase>& info) {
    static const char* const places[] = {"OnIdleInput", "OnStalledOutput", "OnUnreadTerminal"};
    return std::string(places[static_cast<int>(info.param.where)]) + info.param.ending.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, BlockedProgram, ::testing::ValuesIn(blockedCases()), blockedName);

// Keys typed at a terminal that takes no output are held up to a few KiB; beyond
// that the program reads no more and the terminal holds back the typist, and the
// stalled program uses no processor time.
TEST(StalledTerminal, HoldsAFewKiBOfTypedKeysAndThenReadsNoMoreAndSleeps) {
    HeldFifo unused;
    Program program;
    PseudoTerminal& terminal = program.terminal();
    blockProgram(terminal, Blocked::OnUnreadTerminal, unused);
    const std::string keys(64 * 1024, '1');
    std::size_t typed = 0;
    const bool heldBack = pollUntil(
        [&] {
            const std::size_t taken = terminal.typeWhatFits(keys);
            typed += taken;
            return taken == 0 || typed > 64 * keys.size();
        },
        10s, 20ms);
    ASSERT_TRUE(heldBack);
    EXPECT_LT(typed, 1024u * 1024u) << "the program took everything typed";
    const auto before = processState(terminal.pid());
    ASSERT_TRUE(before);
    std::this_thread::sleep_for(500ms);  // a span to measure, not a wait for an event
    EXPECT_LE(processState(terminal.pid()).value_or(ProcessState{}).cpuTicks - before->cpuTicks, 2)
        << "it spins while stalled";
    ::kill(terminal.pid(), SIGTERM);
    EXPECT_EQ(terminal.waitForExit(3s), 128 + SIGTERM);
    EXPECT_TRUE(program.settingsAsFound());
}

TEST(StoppedWhileOutputWaits, GivesTheTerminalBackAndTakesItAgainOnContinue) {
    HeldFifo fifo;
    PaneOptions options;
    options.jobControl = true;
    options.standardOutput = fifo.path();
    TmuxPane pane(options);
    ASSERT_TRUE(pane.sentUpTo("\x1b[2J")) << "no first frame";
    for (const char* reply : {"3", "12", "1", "ШЛ", "5"}) {
        pane.type(reply);
        pane.press("Enter");
    }
    ASSERT_TRUE(fifo.fillWith([&] { pane.press("0.5 Enter 0.5 Enter"); })) << "the output never stalled";
    const int pid = pane.programPid();
    ::kill(pid, SIGTSTP);
    expectTerminalRestored(pane, Handback::WhileStopped);
    pane.continueStopped();
    ASSERT_TRUE(pane.waitFor([](const auto& rows) { return rowWith(rows, "[stopped]") < 0; })) << pane.screenText();
    ::kill(pid, SIGTERM);
    ASSERT_TRUE(pane.waitForExit()) << pane.screenText();
    EXPECT_EQ(pane.exitStatus(), 128 + SIGTERM);
    expectTerminalRestored(pane);
}

class WindowClosed : public ::testing::TestWithParam<bool> {};

TEST_P(WindowClosed, WhileTheProgramWaitsForInputItEndsAndLivesNoLonger) {
    HeldFifo fifo;
    Program program(fifo.path(), "", GetParam());
    PseudoTerminal& terminal = program.terminal();
    ASSERT_NE(terminal.waitFor(firstQuestion), std::string::npos);
    terminal.hangUp();
    EXPECT_TRUE(terminal.waitForExit(3s)) << "it lives on without its terminal";
}

INSTANTIATE_TEST_SUITE_P(Hangup, WindowClosed, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& instance) {
    return std::string(instance.param ? "Ignored" : "Caught");
});

class TerminatingSignal : public ::testing::TestWithParam<Ending> {};

TEST_P(TerminatingSignal, RestoresTheTerminalBeforeItsDefaultAction) {
    Program program;
    PseudoTerminal& terminal = program.terminal();
    ASSERT_NE(terminal.waitFor(firstQuestion), std::string::npos);
    terminal.type("12");
    ASSERT_NE(terminal.waitFor("12"), std::string::npos);
    ::kill(terminal.pid(), GetParam().signal);
    const auto status = terminal.waitForExit(3s);
    ASSERT_TRUE(status) << "still running";
    EXPECT_EQ(*status, 128 + GetParam().signal);
    EXPECT_TRUE(program.settingsAsFound());
    expectSequencesRestored(terminal.output());
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminatingSignal,
                         ::testing::Values(Ending{"Usr1", SIGUSR1}, Ending{"Usr2", SIGUSR2}, Ending{"Alrm", SIGALRM},
                                           Ending{"Vtalrm", SIGVTALRM}, Ending{"Prof", SIGPROF},
                                           Ending{"Xcpu", SIGXCPU}, Ending{"Xfsz", SIGXFSZ}, Ending{"Pwr", SIGPWR},
                                           Ending{"Quit", SIGQUIT}, Ending{"Sys", SIGSYS}, Ending{"Abrt", SIGABRT},
                                           Ending{"Segv", SIGSEGV}, Ending{"Bus", SIGBUS}, Ending{"Fpe", SIGFPE},
                                           Ending{"Ill", SIGILL}, Ending{"Io", SIGIO}, Ending{"Stkflt", SIGSTKFLT},
                                           Ending{"Trap", SIGTRAP}, Ending{"Rtmin", SIGRTMIN},
                                           Ending{"Rtmax", SIGRTMAX}),
                         test_support::CaseName{});

}  // namespace
}  // namespace rectifier::test_support
