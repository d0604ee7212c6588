#include "platform/stream_session.hpp"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace rectifier::platform {

namespace {

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

// An output that takes nothing for this long after a Ctrl-C is stalled, not merely
// busy with what it was sent.
constexpr int stalledOutputMs = 500;

}  // namespace

StreamSession::StreamSession(bool drawn)
    : inputIsConsole_(isTerminal(STDIN_FILENO)), outputIsConsole_(isTerminal(STDOUT_FILENO)) {
    ignoreBrokenPipe();
    signals_.emplace(drawn);
}

void StreamSession::useStreamOutput() {
    output_ = std::make_unique<FdOutput>(STDOUT_FILENO, whileOutputWaits([this] {
                                             actOnSignals(false);
                                             return false;
                                         }));
}

void StreamSession::useStreamKeys() {
    Interruptions interruptions = whileTerminalLives();
    interruptions.onSignal = [this] {
        actOnSignals();
        return breakWaiting();
    };
    auto keys = std::make_unique<StreamKeySource>(STDIN_FILENO, std::move(interruptions), [this] {
        if (output_) output_->flush();
    });
    streamKeys_ = keys.get();
    keys_ = std::move(keys);
}

void StreamSession::actOnSignals(bool outputMayBeWritten) {
    PendingSignals pending = signals_->take();
    actOn(pending, outputMayBeWritten);
}

void StreamSession::actOn(PendingSignals& pending, bool) {
    if (const int signal = pending.terminating()) throw ProgramEnd{0, signal};
}

// While the terminal or the redirected output takes no more: the signals are acted
// on by `onSignal`, and keys typed meanwhile are taken and kept for the replies, a
// Ctrl-C among them too (the line editor's break). Only when a wait of the output
// lasts a while after a Ctrl-C was taken, so that the break could not be shown, does
// the Ctrl-C end the program as the interrupt key does.
Interruptions StreamSession::whileOutputWaits(std::function<bool()> onSignal) {
    Interruptions interruptions = whileTerminalLives();
    interruptions.onSignal = std::move(onSignal);
    watchKeys(interruptions);
    if (watchesBreak()) {
        // The Ctrl-C is remembered: the output may stall only after it was read.
        interruptions.onStall = [this] {
            if (breakTyped_) throw ProgramEnd{0, SIGINT};
        };
        interruptions.stallMs = stalledOutputMs;
    }
    return interruptions;
}

Interruptions StreamSession::whileTerminalLives() {
    Interruptions interruptions{.wakeFd = signals_->wakeFd()};
    if (const int fd = hangupFd(); fd >= 0) {
        interruptions.hangupFd = fd;
        interruptions.onHangup = [] { throw ProgramEnd{0, SIGHUP}; };
    }
    return interruptions;
}

// For the writes at the end: a terminating signal gives up the wait, and so does
// `timeoutMs` without progress (-1 for none).
Interruptions StreamSession::whileEnding(int timeoutMs) {
    return {.wakeFd = signals_->wakeFd(),
            .onSignal = [this] { return signals_->peek().terminating() != 0; },
            .timeoutMs = timeoutMs};
}

// The terminal first, so that it is back at once; then, with the signals as they
// were before (on the terminal given back Ctrl-C and Ctrl-Z act as usual), what is
// still buffered for the output: all of it, or, when a signal ends the program, what
// the reader takes without a long wait.
int StreamSession::finish(const ProgramEnd& end) {
    giveBackTerminal(end.signal == 0);
    int signal = end.signal;
    if (signals_) {
        if (signal == 0) signal = signals_->take().terminating();
        signals_.reset();
    }
    if (output_) {
        output_->flushAtEnd(Interruptions{.timeoutMs = signal != 0 ? endingWaitMs : -1});
    }
    if (signal != 0) {
        SignalWatch::dieBy(signal);
    }
    return std::max({end.exitStatus, inputExitStatus(), output_ ? output_->reportFailure() : 0});
}

// 1 after a failed read of the redirected standard input, which is named on
// standard error; else 0.
int StreamSession::inputExitStatus() const {
    if (!streamKeys_ || streamKeys_->failure() == 0) return 0;
    std::fprintf(stderr, "rectifier: cannot read standard input: %s\n", std::strerror(streamKeys_->failure()));
    return 1;
}

}  // namespace rectifier::platform
