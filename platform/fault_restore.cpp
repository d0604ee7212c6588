#include "platform/fault_restore.hpp"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>

#include "platform/signal_table.hpp"

namespace rectifier::platform {

namespace {

// How long the handler waits for a terminal that takes nothing before it drops what
// the terminal still holds to make room for the restoring bytes.
constexpr int stalledTerminalMs = 100;

// What a handler may read: set before `armed`, and `armed` cleared before a change.
struct PreparedRestore {
    volatile std::sig_atomic_t armed = 0;
    int fd = -1;
    termios settings{};
    const char* bytes = nullptr;
    std::size_t length = 0;
};

PreparedRestore prepared[2];

// A stack for the handler, so that a fault from a stack overflow is handled too.
alignas(16) char alternateStack[64 * 1024];

void restore(const PreparedRestore& terminal) {
    if (terminal.armed == 0) return;
    pollfd writable{terminal.fd, POLLOUT, 0};
    if (terminal.length > 0 && ::poll(&writable, 1, stalledTerminalMs) <= 0) {
        ::tcflush(terminal.fd, TCOFLUSH);
    }
    for (std::size_t sent = 0; sent < terminal.length;) {
        const ssize_t written = ::write(terminal.fd, terminal.bytes + sent, terminal.length - sent);
        if (written <= 0) break;
        sent += static_cast<std::size_t>(written);
    }
    ::tcsetattr(terminal.fd, TCSANOW, &terminal.settings);
}

// Gives the terminals back, then lets the signal do what it does by default.
extern "C" void restoreAndDie(int signal) {
    for (const PreparedRestore& terminal : prepared) restore(terminal);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::raise(signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    _exit(128 + signal);  // only if the default action did not end the process
}

}  // namespace

void catchFaults() {
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);
    for (int signal = 1; signal < signalLimit; ++signal) {
        if (roleOf(signal) != SignalRole::Fault) continue;
        struct sigaction earlier {};
        ::sigaction(signal, nullptr, &earlier);
        if (earlier.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = restoreAndDie;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_ONSTACK;
        ::sigaction(signal, &action, nullptr);
    }
}

void prepareFaultRestore(int slot, int fd, const termios& settings, std::string_view bytes) {
    PreparedRestore& terminal = prepared[slot];
    terminal.armed = 0;
    terminal.fd = fd;
    terminal.settings = settings;
    terminal.bytes = bytes.data();
    terminal.length = bytes.size();
    terminal.armed = 1;
}

void clearFaultRestore(int slot) { prepared[slot].armed = 0; }

}  // namespace rectifier::platform
