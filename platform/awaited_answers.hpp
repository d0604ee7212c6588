#pragma once
// The terminal's answers to the start-up queries (terminal_probe.hpp), read as they
// come instead of before the first frame: that frame waits only for what it is drawn
// with (the character set, where the locale leaves it open), and the cursor style,
// needed only at the end, comes along with the keys. Until every answer has come or
// the deadline has passed, the bytes read from the terminal go through the reader, and
// only the typed ones go on as keys.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "platform/terminal_probe.hpp"

namespace rectifier::platform {

class AwaitedAnswers {
public:
    using Clock = std::chrono::steady_clock;

    // The answers to terminalQueries(askUtf8), sent just now, awaited until `deadline`;
    // `onCursorStyle` is told the style once its report has come.
    AwaitedAnswers(bool askUtf8, Clock::time_point deadline, std::function<void(int)> onCursorStyle);

    // Not every answer has come, and the deadline is ahead.
    bool awaited(Clock::time_point now) const { return !closed_ && now < deadline_; }
    // The milliseconds to the deadline, rounded up, for a wait; -1 once closed.
    int millisecondsLeft(Clock::time_point now) const;
    bool characterSetKnown() const { return reader_.characterSetKnown(); }
    const AnswerReader& reader() const { return reader_; }

    // The bytes among `bytes` (read from the terminal at `now`) that are typed, in
    // order: all of them once the answers are over, with what was held as the start
    // of an answer typed before them.
    std::string typedAmong(std::string_view bytes, Clock::time_point now);
    // Reads terminal `fd` while answers are awaited and `enough()` does not hold,
    // waiting for them up to `until` (never past the deadline; a signal waiting on
    // `wakeFd` ends the wait too); the typed bytes. A terminal that cannot be read
    // ends the wait.
    std::string readFrom(int fd, int wakeFd, Clock::time_point until, const std::function<bool()>& enough = {});

private:
    std::string close();

    AnswerReader reader_;
    Clock::time_point deadline_;
    std::function<void(int)> onCursorStyle_;
    bool closed_ = false;
    bool styleTold_ = false;
};

}  // namespace rectifier::platform
