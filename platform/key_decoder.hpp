#pragma once
// Turns the bytes a terminal sends for key presses into keys: printable bytes,
// UTF-8 letters as their code page 866 byte, control keys, and the escape
// sequences of the common terminals. Pure: bytes and the time they came in, keys
// out, so it needs no terminal to test.

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "console/key.hpp"

namespace rectifier::platform {

class KeyDecoder {
public:
    using Clock = std::chrono::steady_clock;
    // How long a lone Esc waits for the rest of a sequence.
    static constexpr std::chrono::milliseconds escapeTimeout{50};

    // Takes one byte read from the terminal at `now`.
    void feed(std::uint8_t byte, Clock::time_point now);
    // Ends what is pending (a lone Esc, a sequence cut short) when no byte came by `now`.
    void timeout(Clock::time_point now);
    // When timeout() is due if no further byte arrives; nothing when nothing is pending.
    std::optional<Clock::time_point> deadline() const;
    // The next decoded key, in the order typed.
    std::optional<Key> nextKey();
    // Forgets decoded keys and any partial sequence.
    void clear();

private:
    // Filled in by the implementation.
    std::string pending_;
    std::optional<Clock::time_point> pendingSince_;
    std::deque<Key> keys_;
};

}  // namespace rectifier::platform
