#include "platform/signal_table.hpp"

#include <signal.h>

namespace rectifier::platform {

namespace {

// The kernel's real-time signals below SIGRTMIN serve the C library's threads.
#ifdef __SIGRTMIN
constexpr int firstKernelRealTimeSignal = __SIGRTMIN;
#else
constexpr int firstKernelRealTimeSignal = 32;
#endif

}  // namespace

SignalRole roleOf(int signal) {
    switch (signal) {
        case SIGKILL:
        case SIGSTOP:  // cannot be caught
        case SIGCHLD:
        case SIGURG:  // ignored by default
        case SIGTTIN:
        case SIGTTOU:  // a background read or write stops the job, as it should
            return SignalRole::Untouched;
        case SIGSEGV:
        case SIGBUS:
        case SIGFPE:
        case SIGILL:
        case SIGABRT:
        case SIGSYS:
        case SIGTRAP: return SignalRole::Fault;
        case SIGTSTP:
        case SIGCONT:
        case SIGWINCH: return SignalRole::JobControl;
        case SIGPIPE: return SignalRole::Ignored;
        default: break;
    }
    if (signal <= 0 || signal >= signalLimit) return SignalRole::Untouched;
    if (signal >= firstKernelRealTimeSignal && signal < SIGRTMIN) return SignalRole::Untouched;
    return SignalRole::Terminating;
}

}  // namespace rectifier::platform
