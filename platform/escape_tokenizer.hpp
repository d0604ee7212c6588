#pragma once
// Splits the bytes a terminal sends into the escape sequences of ECMA-48 and the
// bytes between them: plain bytes, ESC with one byte (the Alt prefix), CSI and SS3
// with their parameter and final bytes, control strings (ESC ] and ESC P) up to ST
// or BEL, a lone ESC, and sequences cut short. Pure: bytes in, tokens out; what a
// sequence means is left to its reader (the key decoder, the answers at start).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rectifier::platform {

struct EscapeToken {
    enum class Kind : std::uint8_t {
        Byte,            // a byte outside any sequence
        Escaped,         // ESC and a byte that starts no sequence (Alt and a key)
        LoneEscape,      // ESC that nothing continued: an ESC, a control byte or the timeout
        Csi,             // ESC [ parameters final
        LinuxFunction,   // ESC [ [ final (the Linux console's F1 to F5)
        Ss3,             // ESC O parameters final
        ControlString,   // ESC ] ... or ESC P ..., ended by ST (ESC \) or BEL
        CutShort,        // the start of a CSI or SS3 that a byte or the timeout ended
        StringCutShort,  // a control string that a byte or the timeout ended
        Overlong,        // a CSI or SS3 past the longest kept; its rest comes as Skipped
        Skipped,         // a byte of an overlong sequence, up to its final byte
    };

    Kind kind = Kind::Byte;
    // Byte, Escaped, Skipped: the byte; Csi, LinuxFunction, Ss3: the final byte;
    // ControlString: its terminator, BEL or '\'.
    std::uint8_t final = 0;
    std::string parameters;  // Csi, Ss3: the parameter and intermediate bytes
    // The bytes as they came; of a control string, its first maxKept bytes without
    // the terminator.
    std::string raw;
};

class EscapeTokenizer {
public:
    // The longest CSI or SS3 kept, and the most of a control string kept.
    static constexpr std::size_t maxKept = 32;

    // With `controlBytesCutStrings`, a control byte other than BEL and ESC ends a
    // control string cut short, so that a string left open cannot swallow the keys
    // after it; without, it is part of the string.
    explicit EscapeTokenizer(bool controlBytesCutStrings) : controlBytesCutStrings_(controlBytesCutStrings) {}

    // The tokens `byte` completes, in order (valid until the next call).
    const std::vector<EscapeToken>& feed(std::uint8_t byte);
    // The tokens of what is pending, ended because no byte came in time.
    const std::vector<EscapeToken>& end();
    // A sequence has begun and is not over.
    bool pending() const { return state_ != State::Ground; }
    // The pending sequence is a control string.
    bool inControlString() const { return state_ == State::ControlString || state_ == State::StringEscape; }
    // The bytes of the pending sequence read so far (of a control string, those kept).
    std::string_view held() const { return raw_; }
    // Back to the state of a new tokenizer.
    void clear();

private:
    enum class State : std::uint8_t {
        Ground,
        Escape,
        Csi,
        LinuxFunction,
        Ss3,
        ControlString,
        StringEscape,
        Discarding,
    };

    void dispatch(std::uint8_t byte);
    void ground(std::uint8_t byte);
    void escape(std::uint8_t byte);
    void csi(std::uint8_t byte);
    void linuxFunction(std::uint8_t byte);
    void ss3(std::uint8_t byte);
    void controlString(std::uint8_t byte);
    void stringEscape(std::uint8_t byte);
    void discarding(std::uint8_t byte);
    void collectParameter(std::uint8_t byte);
    void finish(EscapeToken::Kind kind, std::uint8_t final);
    void emitByte(EscapeToken::Kind kind, std::uint8_t byte);
    void cutShort(std::uint8_t byte);

    bool controlBytesCutStrings_;
    State state_ = State::Ground;
    std::string parameters_;
    std::string raw_;
    std::vector<EscapeToken> tokens_;
};

}  // namespace rectifier::platform
