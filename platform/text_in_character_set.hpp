#pragma once
// Text for people written in UTF-8, put into the terminal's character set: a UTF-8
// terminal gets it unchanged; another set gets each character it has, a plain
// spelling of the few others the command line writes (Ω as Ohm, µ as u, the core
// types' Cyrillic letters as SH, L, O, P), and "?" for anything else.

#include <string>
#include <string_view>

#include "platform/character_set.hpp"

namespace rectifier::platform {

std::string textInCharacterSet(std::string_view utf8, const TerminalCharacterSet& set);

}  // namespace rectifier::platform
