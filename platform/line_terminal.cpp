#include "platform/line_terminal.hpp"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string>

#include "console/key.hpp"

namespace rectifier::platform {

bool drawsEscapeSequences(const char* term) {
    return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

// A byte below 128 cuts short a character begun before it, which is dropped, as the
// decoder drops a malformed one.
std::optional<Key> TypedLineKeys::readKey() {
    for (;;) {
        if (const auto key = decoder_.nextKey()) return key;
        if (breakTyped()) return Key::character(ctrlCCode);
        const std::optional<Key> byte = bytes_.readKey();
        if (!byte) {
            // The wait for bytes gives up for a break.
            if (breakTyped()) return Key::character(ctrlCCode);
            return byte;
        }
        if (byte->code >= 0x80) {
            escape_ = Escape::None;
            decoder_.feed(byte->code, {});
            continue;
        }
        decoder_.clear();
        if (!dropsInSequence(byte->code)) return byte;
    }
}

// Whether ASCII `byte` belongs to an escape sequence: ESC and one byte, ESC O and one
// byte, ESC [ with its parameters and final byte (ESC [ [ and one byte on the Linux
// console). A control byte, a line end among them, cuts a sequence short and is kept.
bool TypedLineKeys::dropsInSequence(std::uint8_t byte) {
    if (byte == escapeCode) {
        escape_ = Escape::Started;
        return true;
    }
    if (byte < 0x20 || byte == deleteCode) {
        escape_ = Escape::None;
        return false;
    }
    switch (escape_) {
        case Escape::None: return false;
        case Escape::Started:
            escape_ = byte == '[' ? Escape::Csi : byte == 'O' ? Escape::LastByte : Escape::None;
            break;
        case Escape::Csi:
            escape_ = byte == '[' ? Escape::LastByte : byte < 0x40 ? Escape::CsiParameters : Escape::None;
            break;
        case Escape::CsiParameters:
            if (byte >= 0x40) escape_ = Escape::None;
            break;
        case Escape::LastByte: escape_ = Escape::None; break;
    }
    return true;
}

std::optional<Key> readSingleKey(int fd, const Interruptions& interruptions) {
    termios found{};
    if (::tcgetattr(fd, &found) != 0) return std::nullopt;
    termios single = found;
    single.c_lflag &= ~tcflag_t(ICANON | ECHO | ISIG | IEXTEN);
    single.c_cc[VMIN] = 1;
    single.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &single) != 0) return std::nullopt;
    struct GiveBack {
        int fd;
        const termios& found;
        ~GiveBack() {
            ::tcsetattr(fd, TCSANOW, &found);
            ::tcflush(fd, TCIFLUSH);  // the rest of a key's sequence
        }
    } giveBack{fd, found};
    pauseFor(typedAheadMs, interruptions);
    ::tcflush(fd, TCIFLUSH);
    if (!waitUntilReady(fd, POLLIN, interruptions)) return std::nullopt;
    std::array<std::uint8_t, 64> bytes{};
    const ssize_t count = ::read(fd, bytes.data(), bytes.size());
    if (count <= 0) return std::nullopt;
    return Key::character(bytes[0]);
}

void CharacterSetOutput::overflow(std::string_view bytes) {
    std::string shown;
    shown.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto code = static_cast<std::uint8_t>(byte);
        if (code == '\r' || code == '\n' || code == bellCode) {
            shown += byte;
        } else {
            shown += characterSet_.encode(code);
        }
    }
    bytes_.write(shown);
}

}  // namespace rectifier::platform
