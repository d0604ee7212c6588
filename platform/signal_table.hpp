#pragma once
// What the program does with each signal of the system, 1 to NSIG - 1, the real-time
// signals included: one table, in which a signal it does not name ends the program
// with the terminal restored, so that no signal the system adds can be missed.

#include <csignal>

namespace rectifier::platform {

enum class SignalRole : unsigned char {
    Untouched,    // cannot be caught, belongs to the C library, or harmless by default
    Fault,        // the program's own fault: the terminal is restored in the handler
    Terminating,  // from outside, ends the process by default: the main line acts on it
    JobControl,   // stop, continue, new size: acted on while a terminal is drawn on
    Ignored,      // SIGPIPE: a write to a closed pipe fails with EPIPE instead
};

// Signal numbers run from 1 to below this.
inline constexpr int signalLimit = NSIG;

SignalRole roleOf(int signal);

}  // namespace rectifier::platform
