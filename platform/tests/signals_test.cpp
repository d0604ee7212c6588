// Every signal whose default action ends the process is caught once the program
// watches the signals and its faults: none can kill it with the terminal left raw.

#include "platform/signals.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/fault_restore.hpp"

namespace rectifier::platform {
namespace {

// The signals whose default action does not end the process, or that cannot be
// caught; SIGPIPE is ignored so that a write to a closed pipe reports EPIPE.
bool mayStayUncaught(int signal) {
    for (const int other : {SIGCHLD, SIGURG, SIGWINCH, SIGCONT, SIGTSTP, SIGTTIN, SIGTTOU, SIGSTOP, SIGKILL, SIGPIPE}) {
        if (signal == other) return true;
    }
    return signal > SIGSYS && signal < SIGRTMIN;  // the C library's own
}

// In a child, the first signal left at its default action once everything is
// watched, as its exit code; 0 when there is none.
int firstSignalLeftAtDefault() {
    const pid_t child = ::fork();
    if (child == 0) {
        ignoreBrokenPipe();
        const SignalWatch watch(true);
        catchFaults();
        for (int signal = 1; signal < NSIG; ++signal) {
            struct sigaction action {};
            ::sigaction(signal, nullptr, &action);
            if (!mayStayUncaught(signal) && action.sa_handler == SIG_DFL) ::_exit(signal);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SignalWatch, CatchesEverySignalThatWouldEndTheProcessRealTimeOnesIncluded) {
    const int left = firstSignalLeftAtDefault();
    EXPECT_EQ(left, 0) << "signal " << left << " (" << (left > 0 ? ::strsignal(left) : "") << ") is not caught";
}

TEST(PendingSignals, NamesTheUsualEndingsFirstThenAnyOtherByNumber) {
    PendingSignals pending;
    pending.add(SIGRTMAX);
    pending.add(SIGIO);
    pending.add(SIGWINCH);
    EXPECT_EQ(pending.terminating(), SIGIO);
    pending.add(SIGHUP);
    EXPECT_EQ(pending.terminating(), SIGHUP);
    pending.remove(SIGHUP);
    pending.remove(SIGIO);
    EXPECT_EQ(pending.terminating(), SIGRTMAX);
    EXPECT_TRUE(pending.has(SIGWINCH));
}

}  // namespace
}  // namespace rectifier::platform
