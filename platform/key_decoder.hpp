#pragma once
// Turns the bytes a terminal sends for key presses into keys: printable bytes,
// letters (UTF-8, or the terminal's single-byte set) as their code page 866 byte,
// control keys, and the escape sequences of the common terminals. Pure: bytes and
// the time they came in, keys out, so it needs no terminal to test.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/key.hpp"
#include "platform/character_set.hpp"
#include "platform/escape_tokenizer.hpp"

namespace rectifier::platform {

class KeyDecoder {
public:
    using Clock = std::chrono::steady_clock;
    // How long a lone Esc waits for the rest of a sequence.
    static constexpr std::chrono::milliseconds escapeTimeout{50};

    // Reads the characters typed in `characterSet`, the terminal's.
    explicit KeyDecoder(TerminalCharacterSet characterSet = TerminalCharacterSet::utf8())
        : characterSet_(characterSet) {}

    // Takes one byte read from the terminal at `now`.
    void feed(std::uint8_t byte, Clock::time_point now);
    // Ends what is pending (a lone Esc, a sequence cut short) when no byte came by `now`.
    void timeout(Clock::time_point now);
    // When timeout() is due if no further byte arrives; nothing when nothing is pending.
    std::optional<Clock::time_point> deadline() const;
    // The milliseconds from `now` to deadline(), rounded up and never below 0, for a
    // wait on the next byte; -1 (no limit) when nothing is pending.
    int millisecondsToDeadline(Clock::time_point now) const;
    // The next decoded key, in the order typed.
    std::optional<Key> nextKey();
    // How many decoded keys wait for nextKey().
    std::size_t waitingKeys() const { return keys_.size(); }
    // Forgets decoded keys and any partial sequence.
    void clear();

private:
    // The part of a UTF-8 character read so far and the range its next byte must lie in.
    struct Utf8Progress {
        char32_t value = 0;
        int missing = 0;
        std::uint8_t low = 0x80;
        std::uint8_t high = 0xBF;
    };

    void take(const std::vector<EscapeToken>& tokens);
    void takeToken(const EscapeToken& token);
    void feedGround(std::uint8_t byte);
    void startUtf8(std::uint8_t lead);
    void feedUtf8(std::uint8_t byte);
    void endUtf8();
    void typeSingleByte(std::uint8_t byte);
    void push(std::optional<Key> key);

    TerminalCharacterSet characterSet_;
    EscapeTokenizer tokenizer_{true};
    Utf8Progress utf8_;
    bool skippingContinuations_ = false;
    Clock::time_point lastByteAt_{};
    std::deque<Key> keys_;
};

}  // namespace rectifier::platform
