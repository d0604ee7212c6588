// The keys of the escape tokens (escape_tokenizer.hpp) and the tables of the escape
// sequences that xterm, VTE, the Linux console, tmux, screen and rxvt send.
//
// How an ESC ends:
// - ESC and no byte within escapeTimeout: the Esc key.
// - ESC ESC: Esc, and the second ESC waits in turn (it may start a sequence).
// - ESC followed by a control byte (Enter, Tab, Ctrl-C ...): Esc, then that key, so
//   that a break or an Enter typed right after Esc is never lost.
// - ESC followed by Backspace (8 or 127), a printable byte or a character (UTF-8, or
//   one byte of a single-byte set): that key pressed with Alt, which means nothing
//   here (Other). Alt-Backspace, a habit from other editors, must not erase the whole
//   reply as Esc would.
// - ESC [, ESC O, ESC ], ESC P: the start of a sequence; cut short by the timeout or by
//   a byte that cannot continue it, it is Other and that byte is decoded afresh.

#include "platform/key_decoder.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "console/code_page_866.hpp"

namespace rectifier::platform {
namespace {

constexpr Key escapeKey = Key::character(escapeCode);
constexpr Key otherKey = Key::named(KeyName::Other);

// xterm's modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4, Meta 8.
constexpr int noModifier = 1;
constexpr int ctrlModifier = 5;

bool isContinuation(std::uint8_t byte) { return byte >= 0x80 && byte <= 0xBF; }

// The lead bytes of UTF-8 with the number of bytes that follow and the range of the
// second one, which rules out overlong forms, surrogates and values past U+10FFFF.
struct Utf8Lead {
    std::uint8_t first;
    std::uint8_t last;
    int missing;
    std::uint8_t low;
    std::uint8_t high;
};
constexpr std::array<Utf8Lead, 8> utf8Leads = {{
    {0xC2, 0xDF, 1, 0x80, 0xBF},
    {0xE0, 0xE0, 2, 0xA0, 0xBF},
    {0xE1, 0xEC, 2, 0x80, 0xBF},
    {0xED, 0xED, 2, 0x80, 0x9F},
    {0xEE, 0xEF, 2, 0x80, 0xBF},
    {0xF0, 0xF0, 3, 0x90, 0xBF},
    {0xF1, 0xF3, 3, 0x80, 0xBF},
    {0xF4, 0xF4, 3, 0x80, 0x8F},
}};

// The decimal parameters of a sequence: "1;5" gives 1 and 5, a left-out one is 0.
// Anything else (private markers, sub-parameters, intermediates, more than three
// parameters) clears `plain`: no known key looks like that.
struct Parameters {
    std::array<int, 3> values{};
    std::size_t count = 0;
    bool plain = true;
};

// Reads the parameter bytes of a sequence; values saturate instead of overflowing.
Parameters parseParameters(std::string_view text) {
    Parameters parameters;
    if (text.empty()) return parameters;
    parameters.count = 1;
    for (const char c : text) {
        if (c == ';' && parameters.count < parameters.values.size()) {
            ++parameters.count;
        } else if (c >= '0' && c <= '9') {
            int& value = parameters.values[parameters.count - 1];
            value = std::min(value * 10 + (c - '0'), 100000);
        } else {
            parameters.plain = false;
            return parameters;
        }
    }
    return parameters;
}

// `key` pressed with the modifier `modifier` (xterm's code, nothing when malformed):
// Ctrl gives the arrows, Home and End their word and line meanings; any other
// combination is a key without a meaning here.
Key withModifier(Key key, std::optional<int> modifier) {
    if (!modifier) return otherKey;
    if (*modifier <= noModifier) return key;
    if (*modifier != ctrlModifier) return otherKey;
    switch (key.name) {
        case KeyName::Left: return Key::named(KeyName::CtrlLeft);
        case KeyName::Right: return Key::named(KeyName::CtrlRight);
        case KeyName::Home: return Key::named(KeyName::CtrlHome);
        case KeyName::End: return Key::named(KeyName::CtrlEnd);
        default: return otherKey;
    }
}

// The modifier of a key sent as ESC [ X, ESC [ 1 ; m X or the older ESC [ m X.
std::optional<int> letterModifier(const Parameters& parameters) {
    if (!parameters.plain || parameters.count > 2) return std::nullopt;
    if (parameters.count == 2) {
        return parameters.values[0] <= 1 ? std::optional<int>(parameters.values[1]) : std::nullopt;
    }
    return parameters.count == 1 ? parameters.values[0] : noModifier;
}

// The key a final letter of ESC [ or ESC O stands for; Other if none.
Key letterKey(std::uint8_t final) {
    switch (final) {
        case 'A': return Key::named(KeyName::Up);
        case 'B': return Key::named(KeyName::Down);
        case 'C': return Key::named(KeyName::Right);
        case 'D': return Key::named(KeyName::Left);
        case 'H': return Key::named(KeyName::Home);
        case 'F': return Key::named(KeyName::End);
        default: return otherKey;
    }
}

// The key numbered `number` in ESC [ number ~ (1 and 7 Home, 4 and 8 End, 11 to 24 the
// function keys with the gaps of the VT220 numbering).
Key numberedKey(int number) {
    switch (number) {
        case 1:
        case 7: return Key::named(KeyName::Home);
        case 2: return Key::named(KeyName::Insert);
        case 3: return Key::named(KeyName::Delete);
        case 4:
        case 8: return Key::named(KeyName::End);
        case 5: return Key::named(KeyName::PageUp);
        case 6: return Key::named(KeyName::PageDown);
        case 11:
        case 12:
        case 13:
        case 14:
        case 15: return Key::function(static_cast<std::uint8_t>(number - 10));
        case 17:
        case 18:
        case 19:
        case 20:
        case 21: return Key::function(static_cast<std::uint8_t>(number - 11));
        case 23:
        case 24: return Key::function(static_cast<std::uint8_t>(number - 12));
        default: return otherKey;
    }
}

// The key of ESC [ ... ~: a numbered key with an optional modifier, xterm's
// modifyOtherKeys form (ESC [ 27 ; m ; code ~), or nothing for the bracketed-paste
// markers, which are not keys (the pasted bytes between them are typed as they come).
std::optional<Key> tildeKey(const Parameters& parameters) {
    const auto& values = parameters.values;
    if (parameters.count == 1 && (values[0] == 200 || values[0] == 201)) return std::nullopt;
    if (parameters.count == 3 && values[0] == 27) {
        return values[1] == ctrlModifier && values[2] == enterCode ? Key::named(KeyName::CtrlEnter) : otherKey;
    }
    if (parameters.count == 0 || parameters.count > 2) return otherKey;
    return withModifier(numberedKey(values[0]), parameters.count == 2 ? values[1] : noModifier);
}

// The key of a complete ESC [ sequence, from its parameter bytes and final byte.
std::optional<Key> csiKey(std::string_view parameterBytes, std::uint8_t final) {
    const Parameters parameters = parseParameters(parameterBytes);
    if (!parameters.plain) return otherKey;
    const auto& values = parameters.values;
    switch (final) {
        case '~': return tildeKey(parameters);
        case '^':  // rxvt's Ctrl forms of the numbered keys
            return parameters.count == 1 ? withModifier(numberedKey(values[0]), ctrlModifier) : otherKey;
        case 'Z': return parameters.count == 0 ? Key::named(KeyName::ShiftTab) : otherKey;
        // A cursor position report that came after its wait at start is no key; nor
        // is F3 with a modifier in the same form, a function key and ignored anyway.
        case 'R': return parameters.count == 2 ? std::nullopt : std::optional<Key>(otherKey);
        case 'u':  // the CSI u form of Ctrl-Enter
            return parameters.count == 2 && values[0] == enterCode && values[1] == ctrlModifier
                       ? Key::named(KeyName::CtrlEnter)
                       : otherKey;
        default: return withModifier(letterKey(final), letterModifier(parameters));
    }
}

// The character a keypad key sends as ESC O final in application mode, if it is one.
std::optional<std::uint8_t> keypadCharacter(std::uint8_t final) {
    constexpr std::string_view finals = "jklmnopqrstuvwxyXM";
    constexpr std::string_view characters = "*+,-./0123456789=\r";
    const auto at = finals.find(static_cast<char>(final));
    if (at == std::string_view::npos) return std::nullopt;
    return static_cast<std::uint8_t>(characters[at]);
}

// The key of a complete ESC O sequence: arrows, Home and End, F1 to F4, rxvt's
// Ctrl-Left and Ctrl-Right (ESC O d, ESC O c) and the keypad in application mode.
Key ss3Key(std::string_view parameterBytes, std::uint8_t final) {
    const std::optional<int> modifier = letterModifier(parseParameters(parameterBytes));
    if (final >= 'P' && final <= 'S') {
        return withModifier(Key::function(static_cast<std::uint8_t>(final - 'P' + 1)), modifier);
    }
    if (final == 'c' || final == 'd') {
        return modifier == noModifier ? Key::named(final == 'c' ? KeyName::CtrlRight : KeyName::CtrlLeft) : otherKey;
    }
    if (const auto character = keypadCharacter(final)) return withModifier(Key::character(*character), modifier);
    return withModifier(letterKey(final), modifier);
}

}  // namespace

// Decodes one byte. A byte that comes after the deadline first ends what was pending,
// even if timeout() was not called in between: it was typed later, not with it.
void KeyDecoder::feed(std::uint8_t byte, Clock::time_point now) {
    timeout(now);
    lastByteAt_ = now;
    const auto& tokens = tokenizer_.feed(byte);
    if (tokens.empty()) {  // an ESC: it ends a character cut short and any skipping
        if (utf8_.missing > 0) endUtf8();
        skippingContinuations_ = false;
    }
    take(tokens);
}

// Ends a pending ESC as Esc and anything else cut short as Other, once due.
void KeyDecoder::timeout(Clock::time_point now) {
    const auto due = deadline();
    if (!due || now < *due) return;
    if (utf8_.missing > 0) endUtf8();
    take(tokenizer_.end());
}

// Pending input waits escapeTimeout after its last byte.
std::optional<KeyDecoder::Clock::time_point> KeyDecoder::deadline() const {
    if (utf8_.missing == 0 && !tokenizer_.pending()) return std::nullopt;
    return lastByteAt_ + escapeTimeout;
}

int KeyDecoder::millisecondsToDeadline(Clock::time_point now) const {
    const auto due = deadline();
    if (!due) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - now);
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

// Takes the oldest decoded key.
std::optional<Key> KeyDecoder::nextKey() {
    if (keys_.empty()) return std::nullopt;
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
}

// Back to the state of a new decoder.
void KeyDecoder::clear() {
    tokenizer_.clear();
    utf8_ = {};
    skippingContinuations_ = false;
    keys_.clear();
}

void KeyDecoder::take(const std::vector<EscapeToken>& tokens) {
    for (const EscapeToken& token : tokens) takeToken(token);
}

// The key of one token, by the rules at the top of this file.
void KeyDecoder::takeToken(const EscapeToken& token) {
    using Kind = EscapeToken::Kind;
    switch (token.kind) {
        case Kind::Byte:
            if (utf8_.missing > 0) {
                feedUtf8(token.final);
            } else {
                feedGround(token.final);
            }
            return;
        case Kind::Escaped:
            keys_.push_back(otherKey);
            if (token.final >= 0x80 && characterSet_.typesUtf8()) skippingContinuations_ = true;
            return;
        case Kind::LoneEscape: keys_.push_back(escapeKey); return;
        case Kind::Csi: push(csiKey(token.parameters, token.final)); return;
        case Kind::LinuxFunction:
            push(token.final >= 'A' && token.final <= 'E'
                     ? Key::function(static_cast<std::uint8_t>(token.final - 'A' + 1))
                     : otherKey);
            return;
        case Kind::Ss3: push(ss3Key(token.parameters, token.final)); return;
        // A complete answer of the terminal is no key, nor is the rest of an overlong
        // sequence: its Other was given when it grew too long.
        case Kind::ControlString:
        case Kind::Skipped: return;
        case Kind::CutShort:
        case Kind::StringCutShort:
        case Kind::Overlong: keys_.push_back(otherKey); return;
    }
}

void KeyDecoder::push(std::optional<Key> key) {
    if (key) keys_.push_back(*key);
}

// A byte between keys: a character, a control key, or the start of UTF-8. The
// continuation bytes of a rejected UTF-8 form are dropped.
void KeyDecoder::feedGround(std::uint8_t byte) {
    if (skippingContinuations_ && isContinuation(byte)) return;
    skippingContinuations_ = false;
    if (byte == deleteCode) {
        keys_.push_back(Key::character(backspaceCode));
    } else if (byte >= 0x80 && characterSet_.typesUtf8()) {
        startUtf8(byte);
    } else if (byte >= 0x80) {
        typeSingleByte(byte);
    } else {
        keys_.push_back(Key::character(byte));
    }
}

// Begins a multi-byte character at `lead`; a byte that cannot lead one is Other, and
// the continuation bytes after it are dropped, so that one broken character is one Other.
void KeyDecoder::startUtf8(std::uint8_t lead) {
    const auto* entry = std::find_if(utf8Leads.begin(), utf8Leads.end(),
                                     [lead](const Utf8Lead& e) { return lead >= e.first && lead <= e.last; });
    if (entry == utf8Leads.end()) {
        keys_.push_back(otherKey);
        skippingContinuations_ = true;
        return;
    }
    utf8_ = {static_cast<char32_t>(lead & (0x7F >> (entry->missing + 1))), entry->missing, entry->low, entry->high};
}

// The next byte of a multi-byte character. The complete character is typed as its
// code page 866 byte, or is Other without one; a byte out of range ends it as Other.
void KeyDecoder::feedUtf8(std::uint8_t byte) {
    if (byte < utf8_.low || byte > utf8_.high) {
        endUtf8();
        if (isContinuation(byte)) {
            skippingContinuations_ = true;
        } else {
            feedGround(byte);
        }
        return;
    }
    utf8_.value = (utf8_.value << 6) | (byte & 0x3Fu);
    utf8_.low = 0x80;
    utf8_.high = 0xBF;
    if (--utf8_.missing == 0) {
        const auto code = cp866ByteOf(utf8_.value);
        keys_.push_back(code ? Key::character(*code) : otherKey);
        utf8_ = {};
    }
}

// A character cut short: Other.
void KeyDecoder::endUtf8() {
    utf8_ = {};
    keys_.push_back(otherKey);
}

// A character of a single-byte terminal's set: typed as its code page 866 byte, or
// Other without one.
void KeyDecoder::typeSingleByte(std::uint8_t byte) {
    const auto code = characterSet_.decode(byte);
    keys_.push_back(code ? Key::character(*code) : otherKey);
}

}  // namespace rectifier::platform
