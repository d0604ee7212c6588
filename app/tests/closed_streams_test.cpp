// The built program started with standard input, output or error closed, each alone
// and together, in every mode: it ends, its output goes nowhere it should not (no
// pipe or file of its own takes a closed stream's number), a closed standard output
// is told in one line with status 1, and what it can still write is what it writes
// with every stream open.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "testing/poll_until.hpp"
#include "testing/program_paths.hpp"
#include "testing/text_files.hpp"

extern char** environ;

namespace rectifier::test_support {
namespace {

struct FrontEnd {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;  // the file on standard input while it is open
};

struct Outcome {
    int status = -1;  // 128 + the signal for a death by signal; -1 when it did not end in time
    std::string output;
    std::string errors;
};

// The streams closed, as bits: 1 standard input, 2 standard output, 4 standard error.
bool isClosed(unsigned closed, int fd) { return (closed & (1U << fd)) != 0; }

std::string closedNames(unsigned closed) {
    std::string names;
    if (isClosed(closed, 0)) names += "In";
    if (isClosed(closed, 1)) names += "Out";
    if (isClosed(closed, 2)) names += "Err";
    return names;
}

// The program on `frontEnd` with the streams of `closed` closed, the others a file
// each; killed when it has not ended in 10 s.
Outcome run(const FrontEnd& frontEnd, unsigned closed) {
    const std::string outputPath = scratchPath("closed-streams.out");
    const std::string errorPath = scratchPath("closed-streams.err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const auto arrange = [&](int fd, const std::string& path, int flags) {
        if (isClosed(closed, fd)) posix_spawn_file_actions_addclose(&actions, fd);
        else posix_spawn_file_actions_addopen(&actions, fd, path.c_str(), flags, 0644);
    };
    arrange(STDIN_FILENO, frontEnd.input, O_RDONLY);
    arrange(STDOUT_FILENO, outputPath, O_WRONLY | O_CREAT | O_TRUNC);
    arrange(STDERR_FILENO, errorPath, O_WRONLY | O_CREAT | O_TRUNC);
    const std::string program = programPath();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : frontEnd.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::unlink(outputPath.c_str());
    ::unlink(errorPath.c_str());
    pid_t child = -1;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Outcome outcome;
    if (spawned != 0) return outcome;
    int status = 0;
    const bool ended = pollUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }, std::chrono::seconds(10));
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return outcome;
    }
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.output = fileBytes(outputPath);
    outcome.errors = fileBytes(errorPath);
    return outcome;
}

const std::vector<FrontEnd>& frontEnds() {
    static const std::vector<FrontEnd> all = {
        {"Help", {"--help"}, "/dev/null"},
        {"Design",
         {"design", "-c", "bridge", "-k", "SHL", "-U", "12", "-I", "1", "-p", "5", "-l", "0,1", "-o", "json"},
         "/dev/null"},
        {"Simulated",
         {"design", "-c", "bridge", "-k", "SHL", "-U", "12", "-I", "1", "-p", "5", "--simulate", "-o", "csv"},
         "/dev/null"},
        {"Batch", {}, sourcePath("app/tests/golden/bridge.in")},
    };
    return all;
}

class ClosedStreams : public ::testing::TestWithParam<unsigned> {};

TEST_P(ClosedStreams, EveryFrontEndEndsAndTellsWhatItCannotWrite) {
    const unsigned closed = GetParam();
    for (const FrontEnd& frontEnd : frontEnds()) {
        SCOPED_TRACE(frontEnd.name);
        const Outcome open = run(frontEnd, 0);
        if (open.status == 2 && frontEnd.name == std::string("Simulated")) continue;  // no simulator here
        ASSERT_EQ(open.status, 0) << open.errors;
        const Outcome outcome = run(frontEnd, closed);
        ASSERT_NE(outcome.status, -1) << "still running after 10 s";
        const bool batchWithoutInput = frontEnd.arguments.empty() && isClosed(closed, 0);
        if (isClosed(closed, 1)) {
            EXPECT_EQ(outcome.status, 1);
            if (!isClosed(closed, 2) && !batchWithoutInput) {
                EXPECT_EQ(outcome.errors, "rectifier: cannot write to standard output: Bad file descriptor\n");
            }
        } else if (batchWithoutInput) {
            EXPECT_EQ(outcome.status, 1);
            EXPECT_EQ(outcome.output, open.output.substr(0, outcome.output.size()));
        } else {
            EXPECT_EQ(outcome.status, 0);
            EXPECT_EQ(outcome.output, open.output);
        }
        if (batchWithoutInput && !isClosed(closed, 2)) {
            EXPECT_TRUE(outcome.errors.starts_with("rectifier: cannot read standard input: Bad file descriptor\n"))
                << outcome.errors;
        }
        if (!isClosed(closed, 1) && !isClosed(closed, 2) && !batchWithoutInput) {
            EXPECT_EQ(outcome.errors, "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachAloneAndTogether, ClosedStreams, ::testing::Range(1U, 8U),
                         [](const ::testing::TestParamInfo<unsigned>& instance) {
                             return closedNames(instance.param);
                         });

}  // namespace
}  // namespace rectifier::test_support
