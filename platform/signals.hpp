#pragma once
// The signals the program acts on. Their handlers only note the signal and write a
// byte to a pipe; the main line takes them from there (while it waits for a key,
// for input or for output to be taken, and before each frame) and does the work:
// restoring the terminal, stopping, repainting, ending the program.

#include <array>
#include <bitset>
#include <csignal>

#include "platform/signal_table.hpp"

namespace rectifier::platform {

// A set of caught signals.
class PendingSignals {
public:
    void add(int signal);
    void add(const PendingSignals& other) { bits_ |= other.bits_; }
    void remove(int signal);
    bool has(int signal) const;
    bool empty() const { return bits_.none(); }
    // The first caught signal whose default action ends the program (SIGTERM,
    // SIGHUP, SIGINT, SIGQUIT, then the others from outside by number), or 0.
    int terminating() const;

private:
    std::bitset<signalLimit> bits_;
};

class SignalWatch {
public:
    // Catches every signal from outside whose default action ends the program, the
    // real-time ones included (signal_table.hpp); with `jobControl` (a terminal is
    // drawn on) SIGTSTP, SIGCONT and SIGWINCH too.
    // A signal found ignored is left ignored (nohup, background jobs). Interrupted
    // system calls are not resumed, so a blocked read or write returns at once.
    // One watch at a time.
    explicit SignalWatch(bool jobControl);
    // Puts the earlier handlers back.
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // Readable while a caught signal waits to be taken.
    int wakeFd() const { return wakeRead_; }
    // The signals caught since the last call.
    PendingSignals take();
    // The signals caught and not yet taken, left to take(); empties the pipe.
    PendingSignals peek();
    // Whether a signal whose default action ends the program has been caught and not
    // yet taken: the handlers' flags alone are read, so a busy loop may ask often.
    bool terminatingCaught() const;
    // Whether `signal`, one whose default action ends the program, has been caught,
    // waiting up to `withinMs` for it: a child ended by a signal sent to the whole
    // process group may be seen to end before the same signal reaches this process.
    bool caughtSoon(int signal, int withinMs) const;
    // Stops the process as SIGTSTP does by default; returns once it is continued.
    void stopProcess();
    // Ends the process by `signal` with its default action, as if never caught.
    [[noreturn]] static void dieBy(int signal);

private:
    void drainWakePipe();

    int wakeRead_ = -1;
    std::array<struct sigaction, signalLimit> earlier_{};
    std::bitset<signalLimit> installed_;
};

// A write to a closed pipe fails with EPIPE instead of killing the program.
void ignoreBrokenPipe();

// A write beyond the file size limit (ulimit -f) fails with EFBIG instead of killing
// the program by SIGXFSZ.
void ignoreFileSizeLimit();

}  // namespace rectifier::platform
