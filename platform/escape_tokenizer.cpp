#include "platform/escape_tokenizer.hpp"

#include <algorithm>

#include "console/key.hpp"

namespace rectifier::platform {
namespace {

bool isFinalByte(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool isParameterOrIntermediate(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x3F; }
bool isParameterByte(std::uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }

// True when a sequence so far holds only decimal parameters.
bool isDecimalList(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ';' || (c >= '0' && c <= '9'); });
}

}  // namespace

const std::vector<EscapeToken>& EscapeTokenizer::feed(std::uint8_t byte) {
    tokens_.clear();
    dispatch(byte);
    return tokens_;
}

// A lone ESC is the Esc key; any other sequence is ended cut short. What is left of
// an overlong sequence ends silently: it was given as Overlong already.
const std::vector<EscapeToken>& EscapeTokenizer::end() {
    tokens_.clear();
    const State ended = state_;
    switch (ended) {
        case State::Ground:
        case State::Discarding: break;
        case State::Escape: emitByte(EscapeToken::Kind::LoneEscape, escapeCode); break;
        case State::StringEscape:
            tokens_.push_back({EscapeToken::Kind::StringCutShort, 0, {}, raw_});
            emitByte(EscapeToken::Kind::LoneEscape, escapeCode);
            break;
        case State::ControlString: tokens_.push_back({EscapeToken::Kind::StringCutShort, 0, {}, raw_}); break;
        default: tokens_.push_back({EscapeToken::Kind::CutShort, 0, {}, raw_}); break;
    }
    state_ = State::Ground;
    parameters_.clear();
    raw_.clear();
    return tokens_;
}

void EscapeTokenizer::clear() {
    state_ = State::Ground;
    parameters_.clear();
    raw_.clear();
    tokens_.clear();
}

void EscapeTokenizer::dispatch(std::uint8_t byte) {
    switch (state_) {
        case State::Ground: ground(byte); return;
        case State::Escape: escape(byte); return;
        case State::Csi: csi(byte); return;
        case State::LinuxFunction: linuxFunction(byte); return;
        case State::Ss3: ss3(byte); return;
        case State::ControlString: controlString(byte); return;
        case State::StringEscape: stringEscape(byte); return;
        case State::Discarding: discarding(byte); return;
    }
}

void EscapeTokenizer::ground(std::uint8_t byte) {
    if (byte == escapeCode) {
        state_ = State::Escape;
        raw_.assign(1, static_cast<char>(byte));
    } else {
        emitByte(EscapeToken::Kind::Byte, byte);
    }
}

// After ESC: '[', 'O', ']' and 'P' begin a sequence. Another ESC or a control byte
// ends it as a lone ESC (and is read afresh), so that Enter or a break typed right
// after Esc is never lost; Backspace, Delete, a printable byte or one of 0x80 and
// up are that byte with the Alt prefix.
void EscapeTokenizer::escape(std::uint8_t byte) {
    parameters_.clear();
    switch (byte) {
        case '[':
            state_ = State::Csi;
            raw_ += static_cast<char>(byte);
            return;
        case 'O':
            state_ = State::Ss3;
            raw_ += static_cast<char>(byte);
            return;
        case ']':
        case 'P':
            state_ = State::ControlString;
            raw_ += static_cast<char>(byte);
            return;
        case escapeCode: emitByte(EscapeToken::Kind::LoneEscape, escapeCode); return;
        default: break;
    }
    state_ = State::Ground;
    raw_.clear();
    if (byte < 0x20 && byte != backspaceCode) {
        emitByte(EscapeToken::Kind::LoneEscape, escapeCode);
        dispatch(byte);
        return;
    }
    tokens_.push_back(
        {EscapeToken::Kind::Escaped, byte, {}, std::string{static_cast<char>(escapeCode), static_cast<char>(byte)}});
}

// A byte of ESC [ ...: parameter and intermediate bytes up to the final byte. rxvt
// ends its Shift keys with '$' (ESC [ 7 $), elsewhere an intermediate byte.
void EscapeTokenizer::csi(std::uint8_t byte) {
    if (byte == '[' && parameters_.empty()) {
        state_ = State::LinuxFunction;
        raw_ += static_cast<char>(byte);
    } else if (isFinalByte(byte) || (byte == '$' && isDecimalList(parameters_))) {
        finish(EscapeToken::Kind::Csi, byte);
    } else {
        collectParameter(byte);
    }
}

void EscapeTokenizer::linuxFunction(std::uint8_t byte) {
    if (isFinalByte(byte)) {
        finish(EscapeToken::Kind::LinuxFunction, byte);
    } else {
        cutShort(byte);
    }
}

// A byte of ESC O ...: optional parameter bytes (a modifier), then the final byte.
void EscapeTokenizer::ss3(std::uint8_t byte) {
    if (isFinalByte(byte)) {
        finish(EscapeToken::Kind::Ss3, byte);
    } else if (isParameterByte(byte)) {
        collectParameter(byte);
    } else {
        cutShort(byte);
    }
}

// A byte of a control string, kept up to maxKept; BEL or ESC \ ends it.
void EscapeTokenizer::controlString(std::uint8_t byte) {
    if (byte == bellCode) {
        finish(EscapeToken::Kind::ControlString, byte);
    } else if (byte == escapeCode) {
        state_ = State::StringEscape;
    } else if (byte < 0x20 && controlBytesCutStrings_) {
        tokens_.push_back({EscapeToken::Kind::StringCutShort, 0, {}, raw_});
        state_ = State::Ground;
        raw_.clear();
        dispatch(byte);
    } else if (raw_.size() < maxKept) {
        raw_ += static_cast<char>(byte);
    }
}

// The byte after an ESC inside a control string: '\' ends the string; anything else
// means the string was cut short and the ESC begins something new.
void EscapeTokenizer::stringEscape(std::uint8_t byte) {
    if (byte == '\\') {
        finish(EscapeToken::Kind::ControlString, byte);
        return;
    }
    tokens_.push_back({EscapeToken::Kind::StringCutShort, 0, {}, raw_});
    state_ = State::Escape;
    raw_.assign(1, static_cast<char>(escapeCode));
    escape(byte);
}

// A byte of a sequence that grew too long: skipped up to its final byte; a byte that
// cannot belong to it ends the skipping and is read afresh.
void EscapeTokenizer::discarding(std::uint8_t byte) {
    if (isParameterOrIntermediate(byte)) {
        emitByte(EscapeToken::Kind::Skipped, byte);
        return;
    }
    state_ = State::Ground;
    if (isFinalByte(byte)) {
        emitByte(EscapeToken::Kind::Skipped, byte);
    } else {
        dispatch(byte);
    }
}

// Keeps a parameter or intermediate byte; any other byte cuts the sequence short. A
// sequence that would outgrow maxKept (with ESC, introducer and final) is Overlong.
void EscapeTokenizer::collectParameter(std::uint8_t byte) {
    if (!isParameterOrIntermediate(byte)) {
        cutShort(byte);
    } else if (parameters_.size() + 3 >= maxKept) {
        raw_ += static_cast<char>(byte);
        tokens_.push_back({EscapeToken::Kind::Overlong, 0, parameters_, raw_});
        state_ = State::Discarding;
        parameters_.clear();
        raw_.clear();
    } else {
        parameters_ += static_cast<char>(byte);
        raw_ += static_cast<char>(byte);
    }
}

// Ends a sequence with its final byte (the terminator, for a control string, is not
// kept in raw).
void EscapeTokenizer::finish(EscapeToken::Kind kind, std::uint8_t final) {
    if (kind != EscapeToken::Kind::ControlString) raw_ += static_cast<char>(final);
    tokens_.push_back({kind, final, parameters_, raw_});
    state_ = State::Ground;
    parameters_.clear();
    raw_.clear();
}

void EscapeTokenizer::emitByte(EscapeToken::Kind kind, std::uint8_t byte) {
    tokens_.push_back({kind, byte, {}, std::string(1, static_cast<char>(byte))});
}

// Ends a CSI or SS3 cut short by `byte`, then reads `byte` afresh.
void EscapeTokenizer::cutShort(std::uint8_t byte) {
    tokens_.push_back({EscapeToken::Kind::CutShort, 0, {}, raw_});
    state_ = State::Ground;
    parameters_.clear();
    raw_.clear();
    dispatch(byte);
}

}  // namespace rectifier::platform
