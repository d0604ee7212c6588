// Work in a child process: its answer comes back; a crash, a hang or an exception is
// told as what it was, the parent's signal handling does not reach the child, the
// limit counts the child's own processor time, and a wait given up ends the child.

#include "platform/process/child_run.hpp"
#include "platform/process/processors.hpp"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "testing/scoped_variable.hpp"

namespace rectifier::platform {
namespace {

using namespace std::chrono_literals;

const std::vector<std::string> startFiles = {".spiceinit", "spinit"};
const std::vector<std::string> folderVariables = {"HOME", "SPICE_SCRIPTS"};

ChildLimits limitsOf(std::chrono::milliseconds processor, std::chrono::milliseconds wall = 10'000ms) {
    return {.processorTime = processor, .wallTime = wall};
}

std::string run(const std::function<std::string()>& work, ChildLimits limits = limitsOf(5000ms),
                const ChildWait& wait = {}) {
    const PrivateFolder folder("rectifier-child-test", startFiles);
    const ChildEnd end = ChildRun(work, folder, folderVariables, limits).finish(wait);
    return end.kind == ChildEnd::Kind::Answered ? "answer: " + end.answer : endText(end, limits);
}

void onSignal(int) {}

TEST(ChildRun, TheAnswerComesBackWhole) {
    const std::string large(200'000, 'x');
    EXPECT_EQ(run([&] { return large; }), "answer: " + large);
}

std::string spin() {
    volatile unsigned long turns = 0;
    for (;;) turns = turns + 1;
}

TEST(ChildRun, ACrashAHangAndAnExceptionAreToldAsWhatTheyWere) {
    struct Case {
        std::function<std::string()> work;
        ChildLimits limits;
        std::string told;
    };
    const Case cases[] = {
        {[]() -> std::string {
             std::raise(SIGSEGV);
             return "";
         },
         limitsOf(5000ms), "the child ended by signal 11 (Segmentation fault)"},
        {spin, limitsOf(1000ms), "the child took longer than 1 s"},
        {[]() -> std::string {
             for (;;) pause();
         },
         limitsOf(5000ms, 300ms), "the child took longer than 0.3 s of wall time"},
        {[]() -> std::string { throw std::runtime_error("lost"); }, limitsOf(5000ms),
         "the child ended with status 123"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.work, c.limits), c.told);
}

// Time the child spends waiting (for a processor, or stopped by Ctrl-Z) is not its own.
TEST(ChildRun, TheLimitCountsTheChildsOwnProcessorTime) {
    EXPECT_EQ(run(
                  [] {
                      std::this_thread::sleep_for(1500ms);
                      return std::string("slept");
                  },
                  limitsOf(1000ms)),
              "answer: slept");
}

TEST(ChildRun, AStoppedChildIsNotOverItsLimitWhenContinued) {
    const PrivateFolder folder("rectifier-child-test", startFiles);
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    ChildRun child(
        [&] {
            const pid_t self = getpid();
            if (write(started[1], &self, sizeof self) != sizeof self) return std::string("no pipe");
            std::this_thread::sleep_for(200ms);
            return std::string("continued");
        },
        folder, folderVariables, limitsOf(1000ms, 10'000ms));
    close(started[1]);
    pid_t pid = 0;
    ASSERT_EQ(read(started[0], &pid, sizeof pid), static_cast<ssize_t>(sizeof pid));
    close(started[0]);
    ASSERT_EQ(kill(pid, SIGSTOP), 0);  // as Ctrl-Z stops it, for longer than its limit
    std::this_thread::sleep_for(1300ms);
    ASSERT_EQ(kill(pid, SIGCONT), 0);
    EXPECT_EQ(child.finish().answer, "continued");
}

TEST(ChildRun, AnAnswerAlreadyCompleteIsTakenPastTheWallTime) {
    const PrivateFolder folder("rectifier-child-test", startFiles);
    ChildRun child([] { return std::string("done"); }, folder, folderVariables, limitsOf(1000ms, 200ms));
    std::this_thread::sleep_for(500ms);  // the parent stopped, or busy, past the deadline
    const ChildEnd end = child.finish();
    EXPECT_EQ(end.kind, ChildEnd::Kind::Answered) << endText(end, limitsOf(1000ms, 200ms));
    EXPECT_EQ(end.answer, "done");
}

// A wait given up, and a child ended by what ends the program, are abandoned at once.
TEST(ChildRun, AWaitGivenUpEndsTheChildAtOnce) {
    int wake[2];
    ASSERT_EQ(pipe(wake), 0);
    ASSERT_EQ(write(wake[1], "x", 1), 1);
    const auto started = std::chrono::steady_clock::now();
    const PrivateFolder folder("rectifier-child-test", startFiles);
    ChildRun child(
        []() -> std::string {
            for (;;) pause();
        },
        folder, folderVariables, limitsOf(20'000ms));
    const ChildEnd end = child.finish({.interruptions = {.wakeFd = wake[0], .onSignal = [] { return true; }}});
    EXPECT_EQ(end.kind, ChildEnd::Kind::Abandoned);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    close(wake[0]);
    close(wake[1]);

    const auto interrupted = []() -> std::string {
        std::raise(SIGINT);
        return "";
    };
    EXPECT_EQ(run(interrupted, limitsOf(5000ms), {.endsProgram = [](int signal) { return signal == SIGINT; }}),
              "the child was ended with the program");
    EXPECT_EQ(run(interrupted, limitsOf(5000ms), {.endsProgram = [](int) { return false; }}),
              "the child ended by signal 2 (Interrupt)");
}

TEST(ChildRun, AnExceptionOfTheWaitEndsTheChildAndGoesOn) {
    const PrivateFolder folder("rectifier-child-test", startFiles);
    ChildRun child(
        []() -> std::string {
            for (;;) pause();
        },
        folder, folderVariables, limitsOf(20'000ms));
    struct Interrupted {};
    EXPECT_THROW(child.finish({.meanwhile = [] { throw Interrupted{}; }, .meanwhileMs = 20}), Interrupted);
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a child left unreaped";
    EXPECT_EQ(errno, ECHILD);
}

TEST(ChildRun, AChildThatCannotStartIsToldWhyWhenFinished) {
    const PrivateFolder folder("rectifier-child-test", startFiles);
    rlimit open{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &open), 0);
    const int lowestFree = dup(STDIN_FILENO);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit none = open;
    none.rlim_cur = static_cast<rlim_t>(lowestFree);  // no descriptor more, so no pipe
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    ChildRun started([] { return std::string("answer"); }, folder, folderVariables, limitsOf(5000ms));
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &open), 0);
    errno = 0;  // other work between the start and the finish
    EXPECT_FALSE(started.lackedProcesses());
    EXPECT_EQ(endText(started.finish(), limitsOf(5000ms)), "cannot start the child: Too many open files");
}

TEST(ChildRun, APrivateFolderThatCannotBeMadeIsToldWhy) {
    const test_support::ScopedVariable nowhere("TMPDIR", "/no-such-folder");
    EXPECT_EQ(run([] { return std::string("answer"); }),
              "cannot start the child: no private folder in /no-such-folder: No such file or directory");
}

// The child works in the private folder, whose only files are the empty ones named,
// with the variables named pointing there too; every handler of the parent is back at
// its default action and no signal is blocked, so that a signal meant to end the child
// is not lost.
TEST(ChildRun, TheChildStartsCleanInThePrivateFolder) {
    std::signal(SIGTERM, onSignal);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    const std::string seen = run([] {
        char folder[4096] = "";
        const bool inHome = getcwd(folder, sizeof folder) != nullptr && std::string(folder) == std::getenv("HOME");
        std::ifstream init(".spiceinit");
        std::ifstream script("spinit");
        const bool emptyInit = init && init.peek() == std::char_traits<char>::eof() && script &&
                               script.peek() == std::char_traits<char>::eof() &&
                               std::string(folder) == std::getenv("SPICE_SCRIPTS");
        struct sigaction term {};
        sigaction(SIGTERM, nullptr, &term);
        sigset_t now;
        sigprocmask(SIG_BLOCK, nullptr, &now);
        return std::to_string(inHome) + std::to_string(emptyInit) + std::to_string(term.sa_handler == SIG_DFL) +
               std::to_string(sigismember(&now, SIGINT));
    });
    sigprocmask(SIG_UNBLOCK, &blocked, nullptr);
    std::signal(SIGTERM, SIG_DFL);
    EXPECT_EQ(seen, "answer: 1110");
}

TEST(PrivateFolder, GoesWithItsObject) {
    std::string path;
    {
        const PrivateFolder folder("rectifier-child-test", startFiles);
        path = folder.path();
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(access((path + "/.spiceinit").c_str(), R_OK), 0);
    }
    EXPECT_NE(access(path.c_str(), F_OK), 0);
}

// What a program killed by SIGKILL left is removed by the next; what may be another's
// (a live process's, one holding other files) stays.
TEST(PrivateFolder, OneLeftByAProgramThatIsGoneIsRemoved) {
    const std::filesystem::path temporary = std::filesystem::temp_directory_path();
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const auto leave = [&](pid_t pid, const char* suffix, const std::vector<std::string>& files) {
        const std::filesystem::path folder = temporary / ("rectifier-stale-test-" + std::to_string(pid) + suffix);
        std::filesystem::create_directory(folder);
        for (const std::string& file : files) std::ofstream(folder / file).close();
        return folder;
    };
    const auto stale = leave(gone, "-aaaaaa", startFiles);
    const auto empty = leave(gone, "-bbbbbb", {});
    const auto otherFiles = leave(gone, "-cccccc", {".spiceinit", "result.raw"});
    const auto alive = leave(getppid(), "-dddddd", startFiles);
    { const PrivateFolder folder("rectifier-stale-test", startFiles); }
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_FALSE(std::filesystem::exists(empty));
    EXPECT_TRUE(std::filesystem::exists(otherFiles));
    EXPECT_TRUE(std::filesystem::exists(alive));
    std::filesystem::remove_all(otherFiles);
    std::filesystem::remove_all(alive);
}

// The processors of the affinity mask, as taskset sets it, not the machine's.
TEST(UsableProcessorCount, IsTheAffinityMasks) {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(usableProcessorCount(), CPU_COUNT(&all));
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int counted = usableProcessorCount();
    sched_setaffinity(0, sizeof all, &all);
    EXPECT_EQ(counted, 1);
}

}  // namespace
}  // namespace rectifier::platform
