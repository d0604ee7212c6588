#include "platform/blocking_io.hpp"

#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>

namespace rectifier::platform {

namespace {

// The longest write that cannot block on `fd` once poll() has found it writable:
// PIPE_BUF for a pipe or FIFO, which takes that much whole into a free page; all of
// it elsewhere.
std::size_t longestSafeWrite(int fd, std::size_t wanted) {
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode)) {
        // With PIPE_BUF at 4096, as on Linux, 10000 bytes leave as 4096, 4096 and 1808, with a
        // wait before each piece.
        return std::min<std::size_t>(wanted, PIPE_BUF);
    }
    return wanted;
}

}  // namespace

bool waitUntilReady(int fd, short events, const Interruptions& interruptions) {
    for (;;) {
        const bool keysTaken = !interruptions.roomForKeys || interruptions.roomForKeys();
        std::array<pollfd, 4> watched{{{fd, events, 0},
                                       {interruptions.wakeFd, POLLIN, 0},
                                       {keysTaken ? interruptions.keysFd : -1, POLLIN, 0},
                                       {interruptions.hangupFd, 0, 0}}};
        const bool stallWatched = static_cast<bool>(interruptions.onStall);
        const int ready =
            ::poll(watched.data(), watched.size(), stallWatched ? interruptions.stallMs : interruptions.timeoutMs);
        if (ready == 0) {
            if (!stallWatched) return false;
            interruptions.onStall();
            continue;
        }
        if (ready < 0) {
            if (errno == EINTR) continue;
            return true;
        }
        if (watched[1].revents != 0 && interruptions.onSignal && interruptions.onSignal()) return false;
        if (watched[2].revents != 0 && interruptions.onKeys) interruptions.onKeys();
        if ((watched[3].revents & (POLLHUP | POLLERR)) != 0 && interruptions.onHangup) interruptions.onHangup();
        if (watched[0].revents != 0) return true;
    }
}

int writeAll(int fd, std::string_view& bytes, const Interruptions& interruptions) {
    const bool watching = interruptions.any();
    while (!bytes.empty()) {
        if (watching && !waitUntilReady(fd, POLLOUT, interruptions)) return gaveUp;
        const std::size_t length = watching ? longestSafeWrite(fd, bytes.size()) : bytes.size();
        const ssize_t written = ::write(fd, bytes.data(), length);
        if (written >= 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A watched write waits at the top of the loop instead; without this poll the
            // unwatched one would spin.
            pollfd writable{fd, POLLOUT, 0};  // someone made the descriptor non-blocking
            if (!watching) ::poll(&writable, 1, -1);
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

int writeAll(int fd, std::string_view bytes) noexcept { return writeAll(fd, bytes, Interruptions{}); }

void pauseFor(int milliseconds, const Interruptions& interruptions) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        // Rounded up: 0.4 ms left becomes 1, where rounding down would give 0 and end the pause
        // early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return;
        std::array<pollfd, 2> watched{{{interruptions.onSignal ? interruptions.wakeFd : -1, POLLIN, 0},
                                       {interruptions.onHangup ? interruptions.hangupFd : -1, 0, 0}}};
        const int ready = ::poll(watched.data(), watched.size(), static_cast<int>(left));
        if (ready < 0 && errno != EINTR) return;
        if (ready <= 0) continue;
        if (watched[0].revents != 0 && interruptions.onSignal && interruptions.onSignal()) return;
        // Needs no check of onHangup: without it the entry's descriptor is -1 and its revents stay
        // 0.
        if ((watched[1].revents & (POLLHUP | POLLERR)) != 0) interruptions.onHangup();
    }
}

}  // namespace rectifier::platform
