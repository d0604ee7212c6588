#pragma once
// Waiting on a descriptor that may block (a FIFO, a stalled pipe, a terminal that
// stops reading) without missing what must act at once: every wait also watches
// the wake-up pipe of the signal watch, and may watch the keys' terminal, so that a
// signal, a Ctrl-C typed meanwhile or the terminal's hangup is seen while the
// program waits.

#include <functional>
#include <string_view>

namespace rectifier::platform {

struct Interruptions {
    int wakeFd = -1;                         // readable while a caught signal waits
    std::function<bool()> onSignal = {};     // acts on the signals; true: give up the wait
    int keysFd = -1;                         // a terminal whose typed bytes are taken meanwhile
    std::function<void()> onKeys = {};       // takes them
    std::function<bool()> roomForKeys = {};  // false while no more are taken: the
                                             // terminal is not watched for them then
    int hangupFd = -1;                       // a terminal whose hangup must end the wait
    std::function<void()> onHangup = {};     // acts on it (throws)
    int timeoutMs = -1;                      // the longest one wait may last, -1 for no limit
    std::function<void()> onStall = {};      // instead of giving up: called each time a wait
    int stallMs = -1;                        // has lasted this long more, and may throw

    bool any() const { return wakeFd >= 0 || keysFd >= 0 || hangupFd >= 0 || timeoutMs >= 0; }
};

// The result of writeAll() for a wait that gave up.
constexpr int gaveUp = -1;

// Waits until `fd` is ready for `events` (POLLIN or POLLOUT). True once it is (or
// poll fails, so that the read or write itself reports why); false when the wait
// gave up. The callbacks may throw.
bool waitUntilReady(int fd, short events, const Interruptions& interruptions);

// Writes all of `bytes` to `fd`, through interruptions and short writes, waiting as
// waitUntilReady() does while `fd` takes no more. Returns 0, the errno of the write
// that failed, or gaveUp; `bytes` keeps what was not written. Writes to a pipe go in
// pieces the pipe takes whole once it is writable, so that no write blocks.
int writeAll(int fd, std::string_view& bytes, const Interruptions& interruptions);

// The same with nothing to watch: waits as long as `fd` needs.
int writeAll(int fd, std::string_view bytes) noexcept;

// How long before the wait for the key that ends the program a key still counts as
// typed ahead, meant for what came before (an Enter typed twice): it is dropped.
constexpr int typedAheadMs = 300;

// Sleeps `milliseconds`, acting meanwhile on the signals and the hangup that
// `interruptions` watch (their callbacks may throw); ends early when onSignal asks.
void pauseFor(int milliseconds, const Interruptions& interruptions);

}  // namespace rectifier::platform
