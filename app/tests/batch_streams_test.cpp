// Batch runs through pipes: a program that drives the calculator (waits for each
// "? ", then answers) gets every prompt before the calculator waits; a signal while
// it waits keeps everything printed; and a standard input that cannot be read is
// named on standard error with status 1.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/case_name.hpp"
#include "testing/program_paths.hpp"
#include "testing/program_process.hpp"

namespace rectifier::test_support {
namespace {

using namespace std::chrono_literals;

const std::string prompt = "? ";

std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The replies of a golden session, one a line, each with its line end.
std::vector<std::string> replyLines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream replies(fileText(path));
    for (std::string line; std::getline(replies, line);) lines.push_back(line + "\n");
    return lines;
}

// `text` up to the end of its `count`th prompt.
std::string upToPrompt(const std::string& text, int count) {
    std::size_t at = 0;
    for (int seen = 0; seen < count; ++seen) {
        at = text.find(prompt, at);
        if (at == std::string::npos) return text;
        at += prompt.size();
    }
    return text.substr(0, at);
}

// Reads `fd` into `received` until it holds `prompts` prompts or the end comes;
// false at the deadline.
bool readUntilPrompts(int fd, std::string& received, int prompts, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        std::size_t found = 0;
        int seen = 0;
        while ((found = received.find(prompt, found)) != std::string::npos) {
            ++seen;
            found += prompt.size();
        }
        if (seen >= prompts) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd readable{fd, POLLIN, 0};
        if (::poll(&readable, 1, static_cast<int>(left.count())) <= 0) return false;
        char buffer[4096];
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count <= 0) return false;
        received.append(buffer, static_cast<std::size_t>(count));
    }
}

TEST(BatchThroughPipes, ADriverThatWaitsForEachPromptGetsItAndTheWholeSession) {
    const std::string golden = "app/tests/golden/bridge";
    int input[2];
    int output[2];
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
    const Spawned child = spawnProgramOn(input[0], output[1]);
    ::close(input[0]);
    ::close(output[1]);
    std::string received;
    int prompts = 0;
    for (const std::string& reply : replyLines(sourcePath(golden + ".in"))) {
        ASSERT_TRUE(readUntilPrompts(output[0], received, ++prompts, 5s))
            << "no prompt " << prompts << " before the program waits";
        ASSERT_EQ(::write(input[1], reply.data(), reply.size()), static_cast<ssize_t>(reply.size()));
    }
    ::close(input[1]);
    received += readToEnd(output[0]);
    EXPECT_EQ(waitForEnd(child).exitStatus, 0);
    EXPECT_EQ(received, runBatch(sourcePath(golden + ".in")).output) << "not the session a reply file gives";
}

class SignalInABatchRun : public ::testing::TestWithParam<int> {};

TEST_P(SignalInABatchRun, KeepsEverythingPrintedBeforeIt) {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    const std::string golden = "app/tests/golden/bridge";
    const std::vector<std::string> replies = replyLines(sourcePath(golden + ".in"));
    const int answered = 7;  // the design and two load currents; the pipe stays open
    const std::string outputPath = scratchPath("signal_in_batch_" + std::to_string(GetParam()));
    const int outputFd = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int input[2];
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    const Spawned child = spawnProgramOn(input[0], outputFd);
    ::close(input[0]);
    ::close(outputFd);
    for (int reply = 0; reply < answered; ++reply) {
        ASSERT_EQ(::write(input[1], replies[reply].data(), replies[reply].size()),
                  static_cast<ssize_t>(replies[reply].size()));
    }
    const std::string expected = upToPrompt(fileText(sourcePath(golden + ".out")), answered + 1);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (fileText(outputPath) != expected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    ::kill(child.pid, GetParam());
    const Ended ended = waitForEnd(child);
    ::close(input[1]);
    EXPECT_EQ(ended.exitStatus, 128 + GetParam());
    EXPECT_EQ(fileText(outputPath), expected);
    std::filesystem::remove(outputPath);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalInABatchRun, ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT),
                         [](const ::testing::TestParamInfo<int>& instance) {
                             return std::string(sigabbrev_np(instance.param));
                         });

struct UnreadableCase {
    const char* name;
    const char* path;  // null: standard input closed
    const char* reason;
};

void PrintTo(const UnreadableCase& unreadable, std::ostream* out) { *out << unreadable.name; }

class UnreadableInput : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableInput, IsNamedInOneLineOnStandardErrorWithStatusOne) {
    const int inputFd = GetParam().path ? ::open(GetParam().path, O_RDONLY | O_CLOEXEC) : -1;
    int output[2];
    ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
    const Spawned child = spawnProgramOn(inputFd, output[1]);
    ::close(output[1]);
    if (inputFd >= 0) ::close(inputFd);
    const std::string printed = readToEnd(output[0]);
    const Ended ended = waitForEnd(child);
    EXPECT_EQ(ended.exitStatus, 1);
    EXPECT_EQ(ended.standardError, std::string("rectifier: cannot read standard input: ") + GetParam().reason + "\n");
    EXPECT_EQ(printed, upToPrompt(fileText(sourcePath("app/tests/golden/bridge.out")), 1))
        << "more than the dialogue up to the first question";
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableInput,
                         ::testing::Values(UnreadableCase{"Directory", "/", "Is a directory"},
                                           UnreadableCase{"Closed", nullptr, "Bad file descriptor"}),
                         test_support::CaseName{});

}  // namespace
}  // namespace rectifier::test_support
