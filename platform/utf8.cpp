/*
 * Encodes one code point in one to three bytes; values above 0xFFFF do not fit.
 */
#include "platform/utf8.hpp"

namespace rectifier::platform {

std::string utf8Bytes(char32_t c) {
    std::string bytes;
    if (c < 0x80) {
        bytes += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00E9 becomes C3 A9: top bits 3, low six bits 0x29.
        bytes += static_cast<char>(0xC0 | (c >> 6));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        bytes += static_cast<char>(0xE0 | (c >> 12));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
    return bytes;
}

}  // namespace rectifier::platform
