#pragma once
// A terminal that cannot be drawn on: TERM is "dumb" (an editor's shell buffer, some
// IDE consoles) or not set, so cursor addressing and cursor shapes would show as
// garbage. There the program runs as it does in batch mode and sends no escape
// sequence: the replies come as lines the terminal itself edits and echoes (its
// canonical mode, left as found), and the printed bytes go out in the terminal's
// character set.

#include <functional>
#include <optional>
#include <string_view>

#include "console/devices.hpp"
#include "platform/blocking_io.hpp"
#include "platform/character_set.hpp"
#include "platform/key_decoder.hpp"

namespace rectifier::platform {

// Whether a terminal of type `term` (the value of TERM, or null when it is not set)
// takes cursor addressing and the other escape sequences of the screen.
bool drawsEscapeSequences(const char* term);

// What a terminal in line mode does that its bytes do not show.
struct LineTerminalHooks {
    // True once for each Ctrl-C, which the terminal sends as SIGINT: the break key.
    std::function<bool()> takeBreak = {};
    // The key that ends the program; the bytes' own readKeyToEnd() when not set.
    std::function<std::optional<Key>()> readKeyToEnd = {};
};

// The keys of a reply line typed in `characterSet`: each character as its code page
// 866 byte, a character without one as Other; ASCII bytes, Enter among them, as
// `bytes` gives them, but for the escape sequences of keys (arrows, Home, function
// keys), which the terminal's line editing leaves in the line and are dropped.
class TypedLineKeys final : public KeySource {
public:
    TypedLineKeys(KeySource& bytes, TerminalCharacterSet characterSet, LineTerminalHooks hooks = {})
        : bytes_(bytes), decoder_(characterSet), hooks_(std::move(hooks)) {}

    // A break waiting comes first, as Ctrl-C.
    std::optional<Key> readKey() override;
    void discardWaitingKeys() override { bytes_.discardWaitingKeys(); }
    std::optional<Key> readKeyToEnd() override {
        return hooks_.readKeyToEnd ? hooks_.readKeyToEnd() : bytes_.readKeyToEnd();
    }

private:
    enum class Escape : unsigned char { None, Started, Csi, CsiParameters, LastByte };
    bool breakTyped() const { return hooks_.takeBreak && hooks_.takeBreak(); }
    bool dropsInSequence(std::uint8_t byte);

    KeySource& bytes_;
    KeyDecoder decoder_;  // fed only the bytes from 128 on
    LineTerminalHooks hooks_;
    Escape escape_ = Escape::None;
};

// The key that ends the program, read from terminal `fd`, which is in line mode: it
// is switched to taking single keys without echo (Ctrl-C and the other signal keys as
// bytes), the keys typed until typedAheadMs later are dropped, one is read, and the
// terminal is given back as found, with whatever followed that key dropped. Nothing
// when its settings cannot be changed or the wait gives up; the callbacks may throw.
std::optional<Key> readSingleKey(int fd, const Interruptions& interruptions);

// Printed code page 866 bytes shown in `characterSet`: CR, LF and the bell act,
// every other byte is its glyph, so no control byte reaches the terminal.
class CharacterSetOutput final : public ByteOutput {
public:
    CharacterSetOutput(ByteOutput& bytes, TerminalCharacterSet characterSet)
        : bytes_(bytes), characterSet_(characterSet) {}

    void flush() override { bytes_.flush(); }

private:
    void overflow(std::string_view bytes) override;

    ByteOutput& bytes_;
    TerminalCharacterSet characterSet_;
};

}  // namespace rectifier::platform
