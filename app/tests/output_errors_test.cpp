// The built program with a redirected standard output that cannot take its bytes: a
// failed write is named on standard error with exit status 1; a reader that closed
// the pipe ends the program quietly with status 0.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>

#include "testing/case_name.hpp"
#include "testing/program_paths.hpp"
#include "testing/program_process.hpp"
#include "testing/pseudo_terminal.hpp"
#include "testing/reply_files.hpp"

namespace rectifier::test_support {
namespace {

// A session of `loadRows` load currents after the bridge design, ended by 999.
std::string sessionWithLoadRows(int loadRows) {
    const std::string path = scratchPath("output_errors_" + std::to_string(loadRows) + ".in");
    writeBridgeReplies(path, loadRows);
    return path;
}

const std::string goldenInput = sourcePath("app/tests/golden/bridge.in");

struct UnwritableCase {
    const char* name;
    void (*setUpOutput)(posix_spawn_file_actions_t*, int);
    const char* reason;  // as strerror() gives it
};

void PrintTo(const UnwritableCase& unwritable, std::ostream* out) { *out << unwritable.name; }

class UnwritableOutput : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableOutput, IsNamedInOneLineOnStandardErrorWithStatusOne) {
    const Spawned child = spawnProgram(goldenInput, GetParam().setUpOutput);
    ASSERT_GT(child.pid, 0);
    const Ended ended = waitForEnd(child);
    EXPECT_EQ(ended.exitStatus, 1);
    EXPECT_EQ(ended.standardError,
              std::string("rectifier: cannot write to standard output: ") + GetParam().reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, UnwritableOutput,
                         ::testing::Values(UnwritableCase{"FullDisk",
                                                          [](posix_spawn_file_actions_t* actions, int) {
                                                              posix_spawn_file_actions_addopen(
                                                                  actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
                                                          },
                                                          "No space left on device"},
                                           UnwritableCase{"ClosedStandardOutput",
                                                          [](posix_spawn_file_actions_t* actions, int) {
                                                              posix_spawn_file_actions_addclose(actions, STDOUT_FILENO);
                                                          },
                                                          "Bad file descriptor"},
                                           UnwritableCase{"ReadOnlyStandardOutput",
                                                          [](posix_spawn_file_actions_t* actions, int) {
                                                              posix_spawn_file_actions_addopen(
                                                                  actions, STDOUT_FILENO, "/dev/null", O_RDONLY, 0);
                                                          },
                                                          "Bad file descriptor"}),
                         test_support::CaseName{});

// A file that reaches the file size limit (ulimit -f) is a failed write, as in the
// command line, not a death by SIGXFSZ.
TEST(FileSizeLimit, IsNamedInOneLineWithStatusOne) {
    const std::string output = scratchPath("output_errors_limited.out");
    const std::string input = sessionWithLoadRows(20000);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    rlimit small = limit;
    small.rlim_cur = 4096;  // far less than 20,000 load rows
    static std::string path;
    path = output;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);  // the program takes it over
    const Spawned child = spawnProgram(input, [](posix_spawn_file_actions_t* actions, int) {
        posix_spawn_file_actions_addopen(actions, STDOUT_FILENO, path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    });
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    ASSERT_GT(child.pid, 0);
    const Ended ended = waitForEnd(child);
    EXPECT_EQ(ended.exitStatus, 1);
    EXPECT_EQ(ended.standardError, "rectifier: cannot write to standard output: File too large\n");
}

TEST(ClosedPipe, AReaderThatLeavesEndsTheProgramQuietlyWithStatusZero) {
    // Far more output than the pipe and the program's buffer hold, so that writes
    // follow the reader's leaving.
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const Spawned child = spawnProgram(sessionWithLoadRows(20000), toPipe, ends[1]);
    ::close(ends[1]);
    ASSERT_GT(child.pid, 0);
    char first[10];
    EXPECT_EQ(::read(ends[0], first, sizeof first), static_cast<ssize_t>(sizeof first));
    ::close(ends[0]);  // as `| head -c 10` does
    const Ended ended = waitForEnd(child);
    EXPECT_EQ(ended.exitStatus, 0);
    EXPECT_EQ(ended.standardError, "");
}

TEST(ClosedPipe, AReaderGoneBeforeTheFirstWriteEndsItQuietlyToo) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ::close(ends[0]);
    const Spawned child = spawnProgram(goldenInput, toPipe, ends[1]);
    ::close(ends[1]);
    ASSERT_GT(child.pid, 0);
    const Ended ended = waitForEnd(child);
    EXPECT_EQ(ended.exitStatus, 0);
    EXPECT_EQ(ended.standardError, "");
}

TEST(ClosedStandardOutput, WithTheKeysAtATerminalIsNamedAndTheTerminalDoesNotTakeItsPlace) {
    // Opened later, the terminal would take the free number 1 and receive the bytes
    // meant for standard output, raw.
    int errorPipe[2];
    ASSERT_EQ(::pipe(errorPipe), 0);
    PseudoTerminal terminal([&] {
        PseudoTerminal::execProgram([&] {
            ::dup2(errorPipe[1], STDERR_FILENO);
            ::close(STDOUT_FILENO);
        });
    });
    ASSERT_TRUE(terminal.started());
    ::close(errorPipe[1]);
    ASSERT_NE(terminal.waitFor("\x1b[2J"), std::string::npos) << "no first frame";
    terminal.type("\x03");  // Ctrl-C: the break, no key wait
    terminal.waitForClose();
    const std::string shown = terminal.output();
    const std::string standardError = readToEnd(errorPipe[0]);
    EXPECT_EQ(terminal.waitForExit(), 1);
    EXPECT_EQ(standardError, "rectifier: cannot write to standard output: Bad file descriptor\n");
    EXPECT_EQ(shown.find("*Break*"), std::string::npos) << "report bytes reached the terminal raw";
}

}  // namespace
}  // namespace rectifier::test_support
