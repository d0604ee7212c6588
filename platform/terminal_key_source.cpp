#include "platform/terminal_key_source.hpp"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <optional>

#include "console/program_end.hpp"
#include "platform/blocking_io.hpp"
#include "platform/fault_restore.hpp"

namespace rectifier::platform {

namespace {

using Clock = KeyDecoder::Clock;

[[noreturn]] void terminalGone() { throw ProgramEnd{0, SIGHUP}; }

}  // namespace

TerminalKeySource::TerminalKeySource(int fd, int wakeFd, std::function<void()> actOnSignals,
                                     TerminalCharacterSet characterSet, std::function<bool()> holdKeys,
                                     std::function<void()> onEnding)
    : fd_(fd),
      wakeFd_(wakeFd),
      actOnSignals_(std::move(actOnSignals)),
      holdKeys_(std::move(holdKeys)),
      onEnding_(std::move(onEnding)),
      decoder_(characterSet) {}

std::optional<Key> TerminalKeySource::readKey() {
    for (;;) {
        actOnSignals_();
        if (keysHeld()) {
            waitWhileHeld();
        } else if (const auto key = decoder_.nextKey()) {
            return key;
        } else {
            waitForBytes();
        }
    }
}

// Sleeps until the terminal has bytes, a signal comes or a pending Esc is due;
// reads the bytes or ends the pending sequence.
void TerminalKeySource::waitForBytes() {
    std::array<pollfd, 2> watched{{{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}}};
    const int ready = ::poll(watched.data(), watched.size(), millisecondsToWait());
    if (ready < 0) {
        if (errno != EINTR) terminalGone();
        return;
    }
    if (ready == 0) {
        keepRead({});  // the answers' deadline: what they held is typed
        decoder_.timeout(Clock::now());
        return;
    }
    if (watched[0].revents != 0) {
        readAvailableBytes();
    }
}

// Until the pending Esc is due or the answers' deadline passes, whichever is first.
int TerminalKeySource::millisecondsToWait() const {
    const auto now = Clock::now();
    const int escape = decoder_.millisecondsToDeadline(now);
    const int answers = answers_ ? answers_->millisecondsLeft(now) : -1;
    if (escape < 0 || answers < 0) return std::max(escape, answers);
    return std::min(escape, answers);
}

bool TerminalKeySource::keysHeld() const { return !ending_ && !breakWaiting_ && holdKeys_ && holdKeys_(); }

// Sleeps until a signal comes (a new size among them) or keys are typed, which are
// read and kept, up to the bound; the terminal's end ends the program.
void TerminalKeySource::waitWhileHeld() {
    const short typed = hasRoomForKeys() ? POLLIN : 0;
    std::array<pollfd, 2> watched{{{fd_, typed, 0}, {wakeFd_, POLLIN, 0}}};
    const int ready = ::poll(watched.data(), watched.size(), -1);
    if ((ready < 0 && errno != EINTR) || (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        terminalGone();
    }
    if ((watched[0].revents & POLLIN) != 0) readAvailableBytes();
}

// Feeds the decoder with the bytes the terminal has; its end ends the program.
// True when a Ctrl-C is among them.
bool TerminalKeySource::readAvailableBytes() {
    std::array<char, 256> bytes{};
    std::optional<BytesInReading> reading;
    if (answers_) reading.emplace(std::string_view(bytes.data(), bytes.size()));
    const ssize_t count = ::read(fd_, bytes.data(), bytes.size());
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
        return false;
    }
    if (count <= 0) {
        terminalGone();  // end of input or EIO: never retried
    }
    return keepRead({bytes.data(), static_cast<std::size_t>(count)});
}

// Keeps the typed bytes among `bytes`, read from the terminal: the answers still
// awaited are taken out first.
bool TerminalKeySource::keepRead(std::string_view bytes) {
    if (!answers_) return keepTyped(bytes);
    const std::string typed = answers_->typedAmong(bytes, Clock::now());
    if (!answers_->awaited(Clock::now())) answers_ = nullptr;
    return keepTyped(typed);
}

bool TerminalKeySource::keepTyped(std::string_view bytes) {
    const auto now = Clock::now();
    bool interrupt = false;
    for (const char byte : bytes) {
        interrupt = interrupt || static_cast<std::uint8_t>(byte) == ctrlCCode;
        decoder_.feed(static_cast<std::uint8_t>(byte), now);
    }
    breakWaiting_ = breakWaiting_ || interrupt;
    return interrupt;
}

bool TerminalKeySource::takeTypedBytes() { return hasRoomForKeys() && readAvailableBytes(); }

std::optional<Key> TerminalKeySource::readKeyToEnd() {
    ending_ = true;
    if (onEnding_) onEnding_();
    pauseFor(typedAheadMs, {.wakeFd = wakeFd_,
                            .onSignal =
                                [this] {
                                    actOnSignals_();
                                    return false;
                                },
                            .hangupFd = fd_,
                            .onHangup = [] { terminalGone(); }});
    discardWaitingKeys();
    return readKey();
}

void TerminalKeySource::discardWaitingKeys() {
    if (answers_) drainTerminal();  // the answers that have come are taken before the flush
    decoder_.clear();
    breakWaiting_ = false;
    ::tcflush(fd_, TCIFLUSH);
    drainTerminal();
}

// Reads away what reached the terminal after the flush, without waiting; a closed
// terminal is left for the next read to find.
void TerminalKeySource::drainTerminal() {
    for (int reads = 0; reads < 64; ++reads) {
        pollfd input{fd_, POLLIN, 0};
        if (::poll(&input, 1, 0) <= 0 || (input.revents & POLLIN) == 0) return;
        std::array<char, 256> bytes{};
        std::optional<BytesInReading> reading;
        if (answers_) reading.emplace(std::string_view(bytes.data(), bytes.size()));
        const ssize_t count = ::read(fd_, bytes.data(), bytes.size());
        if (count <= 0) return;
        if (answers_) answers_->typedAmong({bytes.data(), static_cast<std::size_t>(count)}, Clock::now());
    }
}

}  // namespace rectifier::platform
