#include "platform/output.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/program_end.hpp"

namespace rectifier::platform {

int writeAll(int fd, std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written >= 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd ready{fd, POLLOUT, 0};  // someone made the descriptor non-blocking
            ::poll(&ready, 1, -1);
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

FdOutput::FdOutput(int fd, std::size_t capacity) : fd_(fd), capacity_(capacity) {
    buffer_.reserve(capacity_);
}

void FdOutput::write(std::string_view bytes) {
    if (failure_ != 0) {
        return;
    }
    if (buffer_.size() + bytes.size() > capacity_) {
        flush();
    }
    if (failure_ == 0) {
        buffer_ += bytes;
    }
    if (buffer_.size() >= capacity_) {
        flush();
    }
}

void FdOutput::flush() {
    if (sendBuffer() != 0) {
        endIfReaderLeft();
    }
}

void FdOutput::flushAtEnd() noexcept { sendBuffer(); }

// Writes the buffer out unless a write has failed before; returns the failure.
int FdOutput::sendBuffer() noexcept {
    if (failure_ == 0 && !buffer_.empty()) {
        failure_ = writeAll(fd_, buffer_);
    }
    buffer_.clear();
    return failure_;
}

// The policy for a failed write, in one place. A reader that closed the pipe has
// taken all it wanted: the program ends at once, quietly, with status 0. Any other
// failure lets the run go on and is named once it is over, with status 1.
void FdOutput::endIfReaderLeft() const {
    if (failure_ == EPIPE) {
        throw ProgramEnd{};
    }
}

int FdOutput::reportFailure() const {
    if (failure_ == 0 || failure_ == EPIPE) {
        return 0;
    }
    std::fprintf(stderr, "rectifier: cannot write to standard output: %s\n",
                 std::strerror(failure_));
    return 1;
}

}  // namespace rectifier::platform
