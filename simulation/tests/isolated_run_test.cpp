// Work in a child process: its answer comes back; a crash, a hang or an exception is
// a failure in words, and the parent's signal handling does not reach the child.

#include "simulation/isolated_run.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <iterator>

#include "testing/scoped_variable.hpp"

namespace rectifier {
namespace {

using namespace std::chrono_literals;

std::string run(const std::function<std::string()>& work, std::chrono::milliseconds limit = 5000ms) {
    const PrivateDirectory directory;
    IsolatedOutcome outcome = IsolatedRun(work, directory, limit).finish();
    return outcome.answer ? "answer: " + *outcome.answer : "failure: " + outcome.failure;
}

void onSignal(int) {}

TEST(IsolatedRun, TheAnswerComesBackWhole) {
    const std::string large(200'000, 'x');
    EXPECT_EQ(run([&] { return large; }), "answer: " + large);
}

TEST(IsolatedRun, ACrashAHangAndAnExceptionAreFailures) {
    struct Case {
        std::function<std::string()> work;
        std::chrono::milliseconds limit;
        std::string told;
    };
    const Case cases[] = {
        {[]() -> std::string { std::raise(SIGSEGV); return ""; }, 5000ms,
         "failure: the simulation ended by signal 11 (Segmentation fault)"},
        {[]() -> std::string { for (;;) pause(); }, 300ms, "failure: the simulation took longer than 0.3 s"},
        {[]() -> std::string { throw std::runtime_error("lost"); }, 5000ms,
         "failure: the simulation ended with status 123"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.work, c.limit), c.told);
}

// The child works in the private directory, whose only files are an empty .spiceinit
// and an empty spinit, with HOME and SPICE_SCRIPTS there too; every handler of the parent is back at its default action and
// no signal is blocked, so that a signal meant to end the child is not lost.
TEST(IsolatedRun, AChildThatCannotStartIsToldWhyWhenFinished) {
    const PrivateDirectory directory;
    rlimit open{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &open), 0);
    const int lowestFree = dup(STDIN_FILENO);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit none = open;
    none.rlim_cur = static_cast<rlim_t>(lowestFree);  // no descriptor more, so no pipe
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    IsolatedRun started([] { return std::string("answer"); }, directory, 5000ms);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &open), 0);
    errno = 0;  // other work between the start and the finish
    EXPECT_EQ(started.finish().failure, "cannot start the simulation: Too many open files");
}

TEST(IsolatedRun, APrivateFolderThatCannotBeMadeIsToldWhy) {
    const test_support::ScopedVariable nowhere("TMPDIR", "/no-such-folder");
    EXPECT_EQ(run([] { return std::string("answer"); }),
              "failure: cannot start the simulation: no private folder in /no-such-folder: No such file or directory");
}

TEST(IsolatedRun, TheChildStartsCleanInThePrivateDirectory) {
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

TEST(IsolatedRun, ThePrivateDirectoryGoesWithItsObject) {
    std::string path;
    {
        const PrivateDirectory directory;
        path = directory.path();
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(access((path + "/.spiceinit").c_str(), R_OK), 0);
    }
    EXPECT_NE(access(path.c_str(), F_OK), 0);
}

}  // namespace
}  // namespace rectifier
