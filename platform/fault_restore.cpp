#include "platform/fault_restore.hpp"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include "platform/signal_table.hpp"
#include "platform/terminal_probe.hpp"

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
    UnreadStyleReport unread;
};

PreparedRestore prepared[2];

// What BytesInReading holds, for the handler.
struct ReadBytes {
    volatile std::sig_atomic_t armed = 0;
    const char* bytes = nullptr;
    std::size_t length = 0;
};
ReadBytes inReading;

// A stack for the handler, so that a fault from a stack overflow is handled too.
alignas(16) char alternateStack[64 * 1024];

// The bytes that give `terminal` back: those of the style its unread report names,
// when it holds one, else the prepared ones. The answers still to come are read up to
// the report that ends them or their deadline: a terminal passes on what was sent to
// it a moment later, and the process is ending anyway. Reading the terminal takes the
// keys typed meanwhile too, but only while the report may still come.
std::string_view restoringBytes(const PreparedRestore& terminal) {
    using Clock = std::chrono::steady_clock;
    const std::string_view preparedBytes(terminal.bytes, terminal.length);
    const UnreadStyleReport& unread = terminal.unread;
    if (unread.fd < 0) return preparedBytes;
    char waiting[512];
    std::size_t length = 0;
    if (inReading.armed != 0) {
        length = std::min(inReading.length, sizeof waiting);
        std::copy_n(inReading.bytes, length, waiting);
    }
    while (length < sizeof waiting && !answersEndIn({waiting, length})) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(unread.deadline - Clock::now()).count();
        pollfd readable{unread.fd, POLLIN, 0};
        if (left <= 0 || ::poll(&readable, 1, static_cast<int>(left)) <= 0 || (readable.revents & POLLIN) == 0) break;
        const ssize_t count = ::read(unread.fd, waiting + length, sizeof waiting - length);
        if (count <= 0) break;
        length += static_cast<std::size_t>(count);
    }
    const std::optional<int> style = cursorStyleReportedIn({waiting, length});
    return style ? unread.bytesForStyle[static_cast<std::size_t>(*style)] : preparedBytes;
}

void restore(const PreparedRestore& terminal) {
    if (terminal.armed == 0) return;
    const std::string_view bytes = restoringBytes(terminal);
    pollfd writable{terminal.fd, POLLOUT, 0};
    if (!bytes.empty() && ::poll(&writable, 1, stalledTerminalMs) <= 0) {
        ::tcflush(terminal.fd, TCOFLUSH);
    }
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t written = ::write(terminal.fd, bytes.data() + sent, bytes.size() - sent);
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

void prepareFaultRestore(int slot, int fd, const termios& settings, std::string_view bytes,
                         const UnreadStyleReport& unread) {
    PreparedRestore& terminal = prepared[slot];
    terminal.armed = 0;
    terminal.fd = fd;
    terminal.settings = settings;
    terminal.bytes = bytes.data();
    terminal.length = bytes.size();
    terminal.unread = unread;
    terminal.armed = 1;
}

void clearFaultRestore(int slot) { prepared[slot].armed = 0; }

BytesInReading::BytesInReading(std::string_view bytes) {
    inReading.armed = 0;
    inReading.bytes = bytes.data();
    inReading.length = bytes.size();
    inReading.armed = 1;
}

BytesInReading::~BytesInReading() { inReading.armed = 0; }

}  // namespace rectifier::platform
