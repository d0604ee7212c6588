// The built program with a redirected standard output that cannot take its bytes: a
// failed write is named on standard error with exit status 1; a reader that closed
// the pipe ends the program quietly with status 0.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "app/tests/program_process.hpp"
#include "app/tests/test_paths.hpp"

namespace rectifier::testing {
namespace {

// A session of `loadRows` load currents after the bridge design, ended by 999.
std::string sessionWithLoadRows(int loadRows) {
    const std::string path = ::testing::TempDir() + "output_errors_" + std::to_string(loadRows) + ".in";
    std::ofstream file(path, std::ios::binary);
    file << "3\r\n12\r\n1\r\n\x98\x8B\r\n5\r\n";  // ШЛ in code page 866
    for (int row = 0; row < loadRows; ++row) file << "0.5\r\n";
    file << "999\r\n";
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

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableOutput,
    ::testing::Values(
        UnwritableCase{"FullDisk",
                       [](posix_spawn_file_actions_t* actions, int) {
                           posix_spawn_file_actions_addopen(actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
                       },
                       "No space left on device"},
        UnwritableCase{"ClosedStandardOutput",
                       [](posix_spawn_file_actions_t* actions, int) {
                           posix_spawn_file_actions_addclose(actions, STDOUT_FILENO);
                       },
                       "Bad file descriptor"},
        UnwritableCase{"ReadOnlyStandardOutput",
                       [](posix_spawn_file_actions_t* actions, int) {
                           posix_spawn_file_actions_addopen(actions, STDOUT_FILENO, "/dev/null", O_RDONLY, 0);
                       },
                       "Bad file descriptor"}),
    [](const ::testing::TestParamInfo<UnwritableCase>& info) { return std::string(info.param.name); });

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

// Reads what the program writes to terminal `master` until `text` has come, or until
// the terminal closes when `text` is empty; everything read so far.
std::string readTerminalUntil(int master, const std::string& text, std::string sofar = {}) {
    char buffer[4096];
    while (text.empty() || sofar.find(text) == std::string::npos) {
        pollfd ready{master, POLLIN, 0};
        if (::poll(&ready, 1, 10000) <= 0) break;
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        sofar.append(buffer, static_cast<std::size_t>(n));
    }
    return sofar;
}

TEST(ClosedStandardOutput, WithTheKeysAtATerminalIsNamedAndTheTerminalDoesNotTakeItsPlace) {
    // Opened later, the terminal would take the free number 1 and receive the bytes
    // meant for standard output, raw.
    int errorPipe[2];
    ASSERT_EQ(::pipe(errorPipe), 0);
    int master = -1;
    const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(errorPipe[1], STDERR_FILENO);
        ::close(STDOUT_FILENO);
        const std::string program = programPath();
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(errorPipe[1]);
    const std::string firstFrame = readTerminalUntil(master, "\x1b[2J");
    ASSERT_NE(firstFrame.find("\x1b[2J"), std::string::npos) << "no first frame";
    ASSERT_EQ(::write(master, "\x03", 1), 1);  // Ctrl-C: the break, no key wait
    const std::string shown = readTerminalUntil(master, "", firstFrame);
    ::close(master);
    const Ended ended = waitForEnd(Spawned{child, errorPipe[0]});
    EXPECT_EQ(ended.exitStatus, 1);
    EXPECT_EQ(ended.standardError, "rectifier: cannot write to standard output: Bad file descriptor\n");
    EXPECT_EQ(shown.find("*Break*"), std::string::npos) << "report bytes reached the terminal raw";
}

}  // namespace
}  // namespace rectifier::testing
