#include "platform/signals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace rectifier::platform {

namespace {

// The signals from outside whose default action ends the process, the usual four
// first. The faults of the program itself (SIGSEGV, SIGABRT, ...) are not among
// them: they cannot wait for the main line.
constexpr std::array<int, 12> terminatingSignals = {SIGTERM, SIGHUP,   SIGINT,  SIGQUIT,
                                                    SIGUSR1, SIGUSR2,  SIGALRM, SIGVTALRM,
                                                    SIGPROF, SIGXCPU, SIGXFSZ, SIGPWR};
constexpr std::array<int, 3> jobControlSignals = {SIGTSTP, SIGCONT, SIGWINCH};

constexpr auto watchedSignals = [] {
    std::array<int, terminatingSignals.size() + jobControlSignals.size()> all{};
    std::size_t i = 0;
    for (const int signal : terminatingSignals) all[i++] = signal;
    for (const int signal : jobControlSignals) all[i++] = signal;
    return all;
}();

// The state a signal handler may touch, and nothing else: one flag per watched
// signal and the writing end of the wake-up pipe (-1 while no watch is on).
volatile std::sig_atomic_t caught[watchedSignals.size()] = {};
volatile std::sig_atomic_t wakeWrite = -1;

// The handler of every watched signal: notes it and wakes the main line.
extern "C" void noteSignal(int signal) {
    const int savedErrno = errno;
    for (std::size_t i = 0; i < watchedSignals.size(); ++i) {
        if (watchedSignals[i] == signal) {
            caught[i] = 1;
        }
    }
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

}  // namespace

void PendingSignals::add(int signal) {
    if (signal > 0 && signal < 32) {
        bits_ |= std::uint32_t{1} << signal;
    }
}

bool PendingSignals::has(int signal) const {
    return signal > 0 && signal < 32 && (bits_ & (std::uint32_t{1} << signal)) != 0;
}

int PendingSignals::terminating() const {
    for (const int signal : terminatingSignals) {
        if (has(signal)) {
            return signal;
        }
    }
    return 0;
}

SignalWatch::SignalWatch(bool jobControl) {
    static_assert(watchedSignals.size() == watchedCount);
    int ends[2];
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
        wakeRead_ = ends[0];
        wakeWrite = ends[1];
    }
    const std::size_t watched = jobControl ? watchedSignals.size() : terminatingSignals.size();
    for (std::size_t i = 0; i < watched; ++i) {
        caught[i] = 0;
        ::sigaction(watchedSignals[i], nullptr, &earlier_[i]);
        if (earlier_[i].sa_handler != SIG_IGN) {
            setDisposition(watchedSignals[i], noteSignal);
            installed_[i] = true;
        }
    }
}

SignalWatch::~SignalWatch() {
    for (std::size_t i = 0; i < watchedSignals.size(); ++i) {
        if (installed_[i]) {
            ::sigaction(watchedSignals[i], &earlier_[i], nullptr);
        }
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
    for (std::size_t i = 0; i < watchedSignals.size(); ++i) {
        if (caught[i] != 0) {
            caught[i] = 0;
            pending.add(watchedSignals[i]);
        }
    }
    return pending;
}

PendingSignals SignalWatch::peek() {
    drainWakePipe();
    PendingSignals pending;
    for (std::size_t i = 0; i < watchedSignals.size(); ++i) {
        if (caught[i] != 0) pending.add(watchedSignals[i]);
    }
    return pending;
}

void SignalWatch::stopProcess() {
    setDisposition(SIGTSTP, SIG_DFL);
    unblock(SIGTSTP);
    ::raise(SIGTSTP);
    setDisposition(SIGTSTP, noteSignal);
}

void SignalWatch::dieBy(int signal) {
    setDisposition(signal, SIG_DFL);
    unblock(signal);
    ::raise(signal);
    std::_Exit(128 + signal);  // only if the signal did not end the process
}

void ignoreBrokenPipe() { setDisposition(SIGPIPE, SIG_IGN); }

}  // namespace rectifier::platform
