#include "platform/awaited_answers.hpp"

#include "platform/fault_restore.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace rectifier::platform {

AwaitedAnswers::AwaitedAnswers(bool askUtf8, Clock::time_point deadline, std::function<void(int)> onCursorStyle)
    : reader_(askUtf8), deadline_(deadline), onCursorStyle_(std::move(onCursorStyle)) {}

int AwaitedAnswers::millisecondsLeft(Clock::time_point now) const {
    if (closed_) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - now).count();
    return static_cast<int>(std::max<decltype(left)>(0, left));
}

std::string AwaitedAnswers::typedAmong(std::string_view bytes, Clock::time_point now) {
    if (closed_) return std::string(bytes);
    if (!awaited(now)) return close() + std::string(bytes);
    std::size_t read = 0;
    while (read < bytes.size() && !reader_.complete()) reader_.feed(static_cast<std::uint8_t>(bytes[read++]));
    if (!styleTold_ && reader_.cursorStyle()) {
        styleTold_ = true;
        if (onCursorStyle_) onCursorStyle_(*reader_.cursorStyle());
    }
    if (!reader_.complete()) return reader_.takeTyped();
    return close() + std::string(bytes.substr(read));
}

// No more answers are taken: what the reader holds is typed.
std::string AwaitedAnswers::close() {
    closed_ = true;
    return reader_.takeTyped() + reader_.answers().typed;
}

std::string AwaitedAnswers::readFrom(int fd, int wakeFd, Clock::time_point until, const std::function<bool()>& enough) {
    std::string typed;
    while (!closed_ && !(enough && enough())) {
        const Clock::time_point now = Clock::now();
        if (!awaited(now)) {
            typed += close();
            break;
        }
        const Clock::time_point end = std::min(until, deadline_);
        const auto waitMs = end > now ? std::chrono::ceil<std::chrono::milliseconds>(end - now).count() : 0;
        std::array<pollfd, 2> watched{{{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}}};
        const int ready = ::poll(watched.data(), watched.size(), static_cast<int>(waitMs));
        if (ready < 0 && errno == EINTR) continue;
        // Nothing more now, a signal to act on, or a terminal gone: the main line sees to it.
        if (ready <= 0 || watched[1].revents != 0 || (watched[0].revents & POLLIN) == 0) {
            if (ready == 0 && Clock::now() >= deadline_) continue;  // the deadline, found above
            break;
        }
        std::array<char, 256> bytes{};
        const BytesInReading reading({bytes.data(), bytes.size()});
        const ssize_t count = ::read(fd, bytes.data(), bytes.size());
        if (count <= 0) break;
        typed += typedAmong({bytes.data(), static_cast<std::size_t>(count)}, Clock::now());
    }
    return typed;
}

}  // namespace rectifier::platform
