#pragma once
// The terminal given back when the program itself faults (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT, SIGSYS, SIGTRAP): such a signal cannot wait for the main line. Its
// handler runs on a stack of its own and uses only what a signal handler may: it
// writes a byte string prepared beforehand and sets prepared terminal settings,
// then ends the process by the signal's default action.

#include <termios.h>

#include <array>
#include <chrono>
#include <string_view>

namespace rectifier::platform {

// Catches the faults, from now on. A fault found ignored is left ignored.
void catchFaults();

// A cursor style report that may still wait unread on terminal `fd` until `deadline`:
// the handler reads what the terminal holds, without waiting, and a valid report among
// it chooses the bytes written, those of its style (0 to 6), static storage.
struct UnreadStyleReport {
    int fd = -1;
    std::chrono::steady_clock::time_point deadline{};
    std::array<std::string_view, 7> bytesForStyle{};
};

// The terminals a fault gives back: in `slot` (0 or 1), terminal `fd` gets `bytes`
// (static storage, not copied), or those that `unread` chooses, and `settings`
// (copied).
void prepareFaultRestore(int slot, int fd, const termios& settings, std::string_view bytes,
                         const UnreadStyleReport& unread = {});
// Nothing more to give back in `slot`: the terminal has been restored.
void clearFaultRestore(int slot);

// The buffer that a read of the terminal fills while its answers are awaited, zeroed
// before the read: an unread style report is looked for in it first, since a signal
// is handled as the read returns, before the main line has taken its bytes apart.
// Kept while it lives.
class BytesInReading {
public:
    explicit BytesInReading(std::string_view bytes);
    ~BytesInReading();
    BytesInReading(const BytesInReading&) = delete;
    BytesInReading& operator=(const BytesInReading&) = delete;
};

}  // namespace rectifier::platform
