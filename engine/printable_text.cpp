#include "engine/printable_text.hpp"

namespace rectifier::engine {

std::string printableText(std::string_view text) {
    std::string line;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            line += c;
            continue;
        }
        static constexpr char hex[] = "0123456789ABCDEF";
        line += "\\x";
        line += hex[byte >> 4];
        line += hex[byte & 0xF];
    }
    return line;
}

}  // namespace rectifier::engine
