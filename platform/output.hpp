#pragma once
// The bytes of a redirected standard output: buffered, written out whole, and a
// failed write kept so that the end of the program can report it.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "console/devices.hpp"
#include "platform/blocking_io.hpp"

namespace rectifier::platform {

class FdOutput final : public ByteOutput {
public:
    static constexpr std::size_t defaultCapacity = 64 * 1024;
    // The buffer holds at most this much until `wholeBufferAfter` bytes have gone
    // out, then its whole capacity: a short output touches only a few pages of it
    // (each first touch of a page costs more than a write), a long one goes out in
    // large writes.
    static constexpr std::size_t startingLimit = 16 * 1024;
    static constexpr std::size_t wholeBufferAfter = 256 * 1024;

    // Writes to `fd`, which stays open and owned by the caller. While `fd` takes no
    // more, the writes wait on `interruptions` too.
    explicit FdOutput(int fd, Interruptions interruptions = {}, std::size_t capacity = defaultCapacity);

    FdOutput(const FdOutput&) = delete;
    FdOutput& operator=(const FdOutput&) = delete;

    // write buffers the bytes. Once a write has failed nothing more is written.
    void flush() override;
    // Writes out what is buffered and never throws: for the end of the program.
    // Its waits follow `interruptions` instead, which may give up.
    void flushAtEnd(const Interruptions& interruptions = {}) noexcept;
    // Names a failed write on standard error, in one line; returns the exit status it
    // asks for: 1, or 0 when no write failed or the reader only closed the pipe.
    int reportFailure() const;
    // Whether a write has failed (the reader leaving among the failures).
    bool failed() const { return failure_ != 0; }

private:
    void overflow(std::string_view bytes) override;
    std::string_view buffered() const;
    int sendBuffer(const Interruptions& interruptions);
    void keepUnsent(std::string_view rest);
    void lendBeyond(std::size_t held);
    void endIfReaderLeft() const;

    int fd_;
    Interruptions interruptions_;
    std::size_t capacity_;
    std::size_t limit_;               // what the buffer holds before it goes out
    std::size_t sent_ = 0;            // the bytes written out so far
    std::unique_ptr<char[]> buffer_;  // the buffered bytes from its start, then the space lent
    std::size_t bufferSize_;
    int failure_ = 0;  // errno of the first failed write
};

}  // namespace rectifier::platform
