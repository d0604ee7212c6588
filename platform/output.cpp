#include "platform/output.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/program_end.hpp"

namespace rectifier::platform {

FdOutput::FdOutput(int fd, Interruptions interruptions, std::size_t capacity)
    : fd_(fd),
      interruptions_(std::move(interruptions)),
      capacity_(capacity),
      limit_(std::min(capacity, startingLimit)),
      // Left unfilled: a page of it is touched only once bytes reach it.
      buffer_(new char[capacity]),
      bufferSize_(capacity) {
    lendBeyond(0);
}

std::string_view FdOutput::buffered() const {
    return {buffer_.get(), static_cast<std::size_t>(spaceStart() - buffer_.get())};
}

// What did not fit in line: the buffer goes out first when the bytes would overflow
// it, and again once they have filled it. A piece longer than the whole buffer is
// held whole for that one write.
void FdOutput::overflow(std::string_view bytes) {
    if (failure_ != 0) return;
    if (buffered().size() + bytes.size() > limit_) flush();
    if (failure_ != 0) return;
    const std::size_t used = buffered().size();
    const std::size_t held = used + bytes.size();
    if (held > bufferSize_) {
        std::unique_ptr<char[]> larger(new char[held]);
        std::copy(buffer_.get(), buffer_.get() + used, larger.get());
        buffer_ = std::move(larger);
        bufferSize_ = held;
    }
    std::copy(bytes.begin(), bytes.end(), buffer_.get() + used);
    lendBeyond(held);
    if (held >= limit_) flush();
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
    std::string_view rest = buffered();
    if (failure_ == 0 && !rest.empty()) {
        try {
            const int result = writeAll(fd_, rest, interruptions);
            if (result != gaveUp) failure_ = result;
        } catch (...) {
            keepUnsent(rest);
            throw;
        }
    }
    sent_ += buffered().size() - rest.size();
    if (sent_ >= wholeBufferAfter) limit_ = capacity_;
    keepUnsent(rest);
    return failure_;
}

// Moves the unsent bytes to the front and lends the rest of the buffer; after a
// failed write nothing is kept or lent, so every write goes to overflow, which drops it.
void FdOutput::keepUnsent(std::string_view rest) {
    char* const start = buffer_.get();
    if (failure_ != 0) {
        lendSpace(start, start);
        return;
    }
    std::memmove(start, rest.data(), rest.size());
    lendBeyond(rest.size());
}

// Lends the buffer's space after its first `held` bytes, up to its limit.
void FdOutput::lendBeyond(std::size_t held) {
    char* const start = buffer_.get();
    lendSpace(start + held, start + std::max(held, limit_));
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
    std::fprintf(stderr, "rectifier: cannot write to standard output: %s\n", std::strerror(failure_));
    return 1;
}

}  // namespace rectifier::platform
