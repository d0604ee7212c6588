#include "platform/output.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/program_end.hpp"

namespace rectifier::platform {

FdOutput::FdOutput(int fd, Interruptions interruptions, std::size_t capacity)
    : fd_(fd), interruptions_(std::move(interruptions)), capacity_(capacity) {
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
    if (sendBuffer(interruptions_) != 0) {
        endIfReaderLeft();
    }
}

void FdOutput::flushAtEnd(const Interruptions& interruptions) noexcept {
    try {
        sendBuffer(interruptions);
    } catch (...) {
        // Only the callbacks of `interruptions` throw; the end goes on all the same.
    }
}

// Writes the buffer out unless a write has failed before; returns the failure.
// What a wait that gave up, or a callback that threw, left unwritten stays
// buffered.
int FdOutput::sendBuffer(const Interruptions& interruptions) {
    std::string_view rest(buffer_);
    if (failure_ == 0 && !rest.empty()) {
        try {
            const int result = writeAll(fd_, rest, interruptions);
            if (result != gaveUp) failure_ = result;
        } catch (...) {
            buffer_.erase(0, buffer_.size() - rest.size());
            throw;
        }
    }
    buffer_.erase(0, buffer_.size() - rest.size());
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
