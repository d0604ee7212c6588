#pragma once
// One key as the line editor sees it: either a character code (code page 866,
// control codes included, named below), or a key that has no character of its own.

#include <cstdint>

namespace rectifier {

// The character codes of the keys that have one, as the terminal and the streams send
// them and the line editor reads them.
inline constexpr std::uint8_t ctrlCCode = 3;
// Not a key: the byte that rings the bell, and that ends some answers of a terminal.
inline constexpr std::uint8_t bellCode = 7;
inline constexpr std::uint8_t backspaceCode = 8;
inline constexpr std::uint8_t tabCode = 9;
inline constexpr std::uint8_t lineFeedCode = 10;
inline constexpr std::uint8_t enterCode = 13;
inline constexpr std::uint8_t escapeCode = 27;
inline constexpr std::uint8_t deleteCode = 127;

enum class KeyName : std::uint8_t {
    Character,  // `code` holds the byte
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    CtrlLeft,
    CtrlRight,
    CtrlHome,
    CtrlEnd,
    CtrlEnter,
    CtrlBreak,
    ShiftTab,
    Function,  // `code` holds the number, 1 to 12
    Other,     // recognised, but without a meaning here (Alt with a letter, ...)
};

struct Key {
    KeyName name = KeyName::Character;
    std::uint8_t code = 0;

    static constexpr Key character(std::uint8_t code) { return {KeyName::Character, code}; }
    static constexpr Key named(KeyName name) { return {name, 0}; }
    static constexpr Key function(std::uint8_t number) { return {KeyName::Function, number}; }
    friend constexpr bool operator==(const Key&, const Key&) = default;
};

}  // namespace rectifier
