#pragma once
// UTF-8 encoding of one character, for the glyphs sent to a UTF-8 terminal.

#include <string>

namespace rectifier::platform {

// The UTF-8 bytes of `c`, a character of the Basic Multilingual Plane.
std::string utf8Bytes(char32_t c);

}  // namespace rectifier::platform
