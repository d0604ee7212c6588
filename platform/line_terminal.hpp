#pragma once
// A terminal that cannot be drawn on: TERM is "dumb" (an editor's shell buffer, some
// IDE consoles) or not set, so cursor addressing and cursor shapes would show as
// garbage. There the program runs as it does in batch mode and sends no escape
// sequence: the replies come as lines the terminal itself edits and echoes (its
// canonical mode, left as found), and the printed bytes go out in the terminal's
// character set.

#include <optional>
#include <string_view>

#include "console/devices.hpp"
#include "platform/character_set.hpp"
#include "platform/key_decoder.hpp"

namespace rectifier::platform {

// Whether a terminal of type `term` (the value of TERM, or null when it is not set)
// takes cursor addressing and the other escape sequences of the screen.
bool drawsEscapeSequences(const char* term);

// The keys of a reply line typed in `characterSet`: each character as its code page
// 866 byte, a character without one as Other; ASCII bytes, Enter among them, as
// `bytes` gives them.
class TypedLineKeys final : public KeySource {
public:
    TypedLineKeys(KeySource& bytes, TerminalCharacterSet characterSet)
        : bytes_(bytes), decoder_(characterSet) {}

    std::optional<Key> readKey() override;
    void discardWaitingKeys() override { bytes_.discardWaitingKeys(); }

private:
    KeySource& bytes_;
    KeyDecoder decoder_;  // fed only the bytes from 128 on
};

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
