#include "platform/line_terminal.hpp"

#include <cstring>
#include <string>

namespace rectifier::platform {

bool drawsEscapeSequences(const char* term) {
    return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

// A byte below 128 cuts short a character begun before it, which is dropped, as the
// decoder drops a malformed one.
std::optional<Key> TypedLineKeys::readKey() {
    for (;;) {
        if (const auto key = decoder_.nextKey()) return key;
        const std::optional<Key> byte = bytes_.readKey();
        if (!byte || byte->code < 0x80) {
            decoder_.clear();
            return byte;
        }
        decoder_.feed(byte->code, {});
    }
}

void CharacterSetOutput::overflow(std::string_view bytes) {
    std::string shown;
    shown.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto code = static_cast<std::uint8_t>(byte);
        if (code == '\r' || code == '\n' || code == '\a') {
            shown += byte;
        } else {
            shown += characterSet_.encode(code);
        }
    }
    bytes_.write(shown);
}

}  // namespace rectifier::platform
