#include "platform/stream_key_source.hpp"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>

#include "console/program_end.hpp"

namespace rectifier::platform {
namespace {

// The bytes that are the keys of their own characters, no line end or control code.
constexpr std::array<bool, 256> plainCharacters = [] {
    std::array<bool, 256> plain{};
    for (std::size_t byte = 32; byte < plain.size(); ++byte) plain[byte] = byte != deleteCode;
    return plain;
}();

// The first byte from `at` on that is no plain character (below 32, or 127), or
// `length`: eight at a time while eight are left. In each word the bytes below 32 are
// marked by b − 32 borrowing where b has no bit 7, and the bytes of 127 by b ^ 127 − 1
// doing the same; a borrow carried on marks only bytes after a marked one, so the
// lowest mark of either is the first such byte.
std::size_t endOfPlainRun(const std::uint8_t* bytes, std::size_t at, std::size_t length) {
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highBits = 0x80 * ones;
    for (; at + 8 <= length; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + at, sizeof word);
        const std::uint64_t deleteBytes = word ^ (deleteCode * ones);
        const std::uint64_t marks =
            ((word - 32 * ones) & ~word & highBits) | ((deleteBytes - ones) & ~deleteBytes & highBits);
        if (marks != 0) return at + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
    }
    while (at < length && plainCharacters[bytes[at]]) ++at;
    return at;
}

}  // namespace

StreamKeySource::StreamKeySource(int fd, Interruptions interruptions, std::function<void()> beforeWaiting)
    : fd_(fd),
      interruptions_(std::move(interruptions)),
      beforeWaiting_(std::move(beforeWaiting)),
      buffer_(new std::uint8_t[blockSize]) {}

// The next byte as a key. LF is Enter too, except right after a CR, where it is the
// second half of the same line end.
std::optional<Key> StreamKeySource::readKey() {
    while (position_ < length_ || refill()) {
        const std::uint8_t byte = buffer_[position_++];
        const bool lineEndContinues = byte == lineFeedCode && afterCarriageReturn_;
        afterCarriageReturn_ = byte == enterCode;
        if (lineEndContinues) continue;
        return Key::character(byte == lineFeedCode ? enterCode : byte);
    }
    return std::nullopt;
}

// The plain bytes read but not yet taken, in one piece, and the line end after them
// when it is read too; no read for more. The LF of a CR LF whose CR was the last key
// gives no key, so it is passed over first.
bool StreamKeySource::takeWaitingLine(std::string& typed) {
    const std::uint8_t* const bytes = buffer_.get();
    const std::size_t length = length_;
    std::size_t at = position_;
    if (afterCarriageReturn_ && at < length && bytes[at] == lineFeedCode) {
        ++at;
        afterCarriageReturn_ = false;
    }
    const std::size_t start = at;
    at = endOfPlainRun(bytes, at, length);
    if (at != start) {
        typed.append(reinterpret_cast<const char*>(bytes + start), at - start);
        afterCarriageReturn_ = false;
    }
    const bool lineEnd = at < length && (bytes[at] == enterCode || bytes[at] == lineFeedCode);
    if (lineEnd) afterCarriageReturn_ = bytes[at++] == enterCode;
    position_ = at;
    return lineEnd;
}

// Nothing to discard: the bytes of a file are the replies to the questions still to
// come, not keys typed ahead of them, and must all be read in turn.
void StreamKeySource::discardWaitingKeys() {}

// Reads the next block; false at the end of the input. A read error ends the
// program; either end is for good.
bool StreamKeySource::refill() {
    while (!ended_) {
        if (!waitForBytes()) return false;
        const ssize_t count = ::read(fd_, buffer_.get(), blockSize);
        if (count > 0) {
            position_ = 0;
            length_ = static_cast<std::size_t>(count);
            return true;
        }
        if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        ended_ = true;
        if (count < 0) {
            failure_ = errno;
            throw ProgramEnd{};
        }
    }
    return false;
}

// Acts on the signals waiting; when no byte is ready (a file always has one), lets
// the reader of the output see it all, then waits for the bytes or a signal. False
// when the signals' callback gives up the wait.
bool StreamKeySource::waitForBytes() {
    std::array<pollfd, 2> now{{{fd_, POLLIN, 0}, {interruptions_.wakeFd, POLLIN, 0}}};
    if (::poll(now.data(), now.size(), 0) < 0) return true;
    if (now[1].revents != 0 && interruptions_.onSignal && interruptions_.onSignal()) return false;
    if (now[0].revents != 0) return true;
    if (beforeWaiting_) beforeWaiting_();
    return waitUntilReady(fd_, POLLIN, interruptions_);
}

}  // namespace rectifier::platform
