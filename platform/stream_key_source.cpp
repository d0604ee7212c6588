#include "platform/stream_key_source.hpp"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "console/program_end.hpp"

namespace rectifier::platform {
namespace {

constexpr std::uint8_t carriageReturn = 13;
constexpr std::uint8_t lineFeed = 10;

// A byte that is the key of its own character, and no line end or control code.
bool isPlainCharacter(std::uint8_t byte) { return byte >= 32 && byte != 127; }

}  // namespace

StreamKeySource::StreamKeySource(int fd, Interruptions interruptions, std::function<void()> beforeWaiting)
    : fd_(fd), interruptions_(std::move(interruptions)), beforeWaiting_(std::move(beforeWaiting)),
      buffer_(blockSize) {}

// The next byte as a key. LF is Enter too, except right after a CR, where it is the
// second half of the same line end.
std::optional<Key> StreamKeySource::readKey() {
    while (position_ < length_ || refill()) {
        const std::uint8_t byte = buffer_[position_++];
        const bool lineEndContinues = byte == lineFeed && afterCarriageReturn_;
        afterCarriageReturn_ = byte == carriageReturn;
        if (lineEndContinues) continue;
        return Key::character(byte == lineFeed ? carriageReturn : byte);
    }
    return std::nullopt;
}

// The plain bytes read but not yet taken, in one piece; no read for more.
void StreamKeySource::takeWaitingCharacters(std::string& typed) {
    const std::size_t start = position_;
    while (position_ < length_ && isPlainCharacter(buffer_[position_])) ++position_;
    if (position_ == start) return;
    typed.append(reinterpret_cast<const char*>(buffer_.data() + start), position_ - start);
    afterCarriageReturn_ = false;
}

// Nothing to discard: the bytes of a file are the replies to the questions still to
// come, not keys typed ahead of them, and must all be read in turn.
void StreamKeySource::discardWaitingKeys() {}

// Reads the next block; false at the end of the input. A read error ends the
// program; either end is for good.
bool StreamKeySource::refill() {
    while (!ended_) {
        waitForBytes();
        const ssize_t count = ::read(fd_, buffer_.data(), buffer_.size());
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
// the reader of the output see it all, then waits for the bytes or a signal.
void StreamKeySource::waitForBytes() {
    std::array<pollfd, 2> now{{{fd_, POLLIN, 0}, {interruptions_.wakeFd, POLLIN, 0}}};
    if (::poll(now.data(), now.size(), 0) < 0) return;
    if (now[1].revents != 0 && interruptions_.onSignal) interruptions_.onSignal();
    if (now[0].revents != 0) return;
    if (beforeWaiting_) beforeWaiting_();
    waitUntilReady(fd_, POLLIN, interruptions_);
}

}  // namespace rectifier::platform
