#include "platform/signals.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "platform/coverage_flush.hpp"

namespace rectifier::platform {

namespace {

// Looked at first, in this order, when several signals wait.
constexpr std::array<int, 4> usualEndings = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// The state a signal handler may touch, and nothing else: one flag per signal
// number and the writing end of the wake-up pipe (-1 while no watch is on).
volatile std::sig_atomic_t caught[signalLimit] = {};
volatile std::sig_atomic_t wakeWrite = -1;

// The handler of every watched signal: notes it and wakes the main line.
extern "C" void noteSignal(int signal) {
    const int savedErrno = errno;
    if (signal > 0 && signal < signalLimit) caught[signal] = 1;
    const char byte = 1;
    const ssize_t ignored = ::write(wakeWrite, &byte, 1);  // a full pipe wakes anyway
    (void)ignored;
    errno = savedErrno;
}

// Sets the action of `signal`; an interrupted system call fails with EINTR, which
// every blocking read and write of the program takes as the cue to look.
void setDisposition(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    ::sigaction(signal, &action, nullptr);
}

// Lets `signal` through to the process.
void unblock(int signal) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

bool isWatched(int signal, bool jobControl) {
    const SignalRole role = roleOf(signal);
    return role == SignalRole::Terminating || (jobControl && role == SignalRole::JobControl);
}

bool validSignal(int signal) { return signal > 0 && signal < signalLimit; }

}  // namespace

void PendingSignals::add(int signal) {
    if (validSignal(signal)) bits_.set(static_cast<std::size_t>(signal));
}

void PendingSignals::remove(int signal) {
    if (validSignal(signal)) bits_.reset(static_cast<std::size_t>(signal));
}

bool PendingSignals::has(int signal) const {
    return validSignal(signal) && bits_.test(static_cast<std::size_t>(signal));
}

int PendingSignals::terminating() const {
    for (const int signal : usualEndings) {
        if (has(signal)) return signal;
    }
    for (int signal = 1; signal < signalLimit; ++signal) {
        if (has(signal) && roleOf(signal) == SignalRole::Terminating) return signal;
    }
    return 0;
}

SignalWatch::SignalWatch(bool jobControl) {
    int ends[2];
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
        wakeRead_ = ends[0];
        wakeWrite = ends[1];
    }
    for (int signal = 1; signal < signalLimit; ++signal) {
        if (!isWatched(signal, jobControl)) continue;
        const auto i = static_cast<std::size_t>(signal);
        caught[i] = 0;
        ::sigaction(signal, nullptr, &earlier_[i]);
        if (earlier_[i].sa_handler != SIG_IGN) {
            setDisposition(signal, noteSignal);
            installed_.set(i);
        }
    }
}

SignalWatch::~SignalWatch() {
    for (int signal = 1; signal < signalLimit; ++signal) {
        const auto i = static_cast<std::size_t>(signal);
        if (installed_.test(i)) ::sigaction(signal, &earlier_[i], nullptr);
    }
    const int write = wakeWrite;
    wakeWrite = -1;
    ::close(write);
    ::close(wakeRead_);
}

void SignalWatch::drainWakePipe() {
    char drained[64];
    while (::read(wakeRead_, drained, sizeof drained) > 0) {
    }
}

PendingSignals SignalWatch::take() {
    drainWakePipe();
    PendingSignals pending;
    for (int signal = 1; signal < signalLimit; ++signal) {
        if (caught[signal] != 0) {
            caught[signal] = 0;
            pending.add(signal);
        }
    }
    return pending;
}

PendingSignals SignalWatch::peek() {
    drainWakePipe();
    PendingSignals pending;
    for (int signal = 1; signal < signalLimit; ++signal) {
        if (caught[signal] != 0) pending.add(signal);
    }
    return pending;
}

bool SignalWatch::terminatingCaught() const {
    for (int signal = 1; signal < signalLimit; ++signal) {
        if (caught[signal] != 0 && roleOf(signal) == SignalRole::Terminating) return true;
    }
    return false;
}

bool SignalWatch::caughtSoon(int signal, int withinMs) const {
    if (!validSignal(signal) || roleOf(signal) != SignalRole::Terminating ||
        !installed_.test(static_cast<std::size_t>(signal))) {
        return false;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(withinMs);
    for (;;) {
        if (caught[signal] != 0) return true;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        ::poll(nullptr, 0, static_cast<int>(std::min<long long>(left, 5)));  // the wake-up pipe stays for take()
    }
}

void SignalWatch::stopProcess() {
    setDisposition(SIGTSTP, SIG_DFL);
    unblock(SIGTSTP);
    ::raise(SIGTSTP);
    setDisposition(SIGTSTP, noteSignal);
}

void SignalWatch::dieBy(int signal) {
    flushCoverage();
    setDisposition(signal, SIG_DFL);
    unblock(signal);
    ::raise(signal);
    std::_Exit(128 + signal);  // only if the signal did not end the process
}

void ignoreBrokenPipe() { setDisposition(SIGPIPE, SIG_IGN); }

void ignoreFileSizeLimit() { setDisposition(SIGXFSZ, SIG_IGN); }

}  // namespace rectifier::platform
