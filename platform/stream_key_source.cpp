#include "platform/stream_key_source.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace rectifier::platform {
namespace {

constexpr std::uint8_t carriageReturn = 13;
constexpr std::uint8_t lineFeed = 10;

// Waits until `fd` can be read, for a descriptor left non-blocking by whoever shares
// it; false if even waiting fails.
bool waitUntilReadable(int fd) {
    pollfd watched{fd, POLLIN, 0};
    int ready = 0;
    do {
        ready = poll(&watched, 1, -1);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// A byte that is the key of its own character, and no line end or control code.
bool isPlainCharacter(std::uint8_t byte) { return byte >= 32 && byte != 127; }

}  // namespace

StreamKeySource::StreamKeySource(int fd) : fd_(fd), buffer_(blockSize) {}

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

// Reads the next block; false at the end of the input or on a read error, and for
// good after either.
bool StreamKeySource::refill() {
    while (!ended_) {
        const ssize_t count = ::read(fd_, buffer_.data(), buffer_.size());
        if (count > 0) {
            position_ = 0;
            length_ = static_cast<std::size_t>(count);
            return true;
        }
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitUntilReadable(fd_)) continue;
        ended_ = true;
    }
    return false;
}

}  // namespace rectifier::platform
