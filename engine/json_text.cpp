#include "engine/json_text.hpp"

namespace rectifier::engine {

namespace {

// The short escape of a control character, or 0 where it has none.
char shortEscape(char c) {
    switch (c) {
        case '\b': return 'b';
        case '\t': return 't';
        case '\n': return 'n';
        case '\f': return 'f';
        case '\r': return 'r';
        default: return 0;
    }
}

void appendEscaped(std::string& text, unsigned char c) {
    static constexpr char hexDigits[] = "0123456789abcdef";
    text += '\\';
    if (c == '"' || c == '\\') {
        text += static_cast<char>(c);
    } else if (const char letter = shortEscape(static_cast<char>(c)); letter != 0) {
        text += letter;
    } else {
        text += "u00";
        text += hexDigits[c >> 4];
        text += hexDigits[c & 0xF];
    }
}

}  // namespace

// The runs of characters that stand for themselves go in whole, between the escapes.
void appendJsonString(std::string& text, std::string_view value) {
    text += '"';
    std::size_t run = 0;
    for (std::size_t k = 0; k < value.size(); ++k) {
        const char c = value[k];
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || c == '"' || c == '\\') {
            text.append(value.substr(run, k - run));
            appendEscaped(text, byte);
            run = k + 1;
        }
    }
    text.append(value.substr(run));
    text += '"';
}

}  // namespace rectifier::engine
