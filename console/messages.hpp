#pragma once
// The message table: every text of the fault and end-of-program reports, keyed by
// a 16-bit message number. Run-time errors are keyed by their error number.

#include <cstdint>
#include <string_view>

namespace rectifier {

namespace message {
inline constexpr std::uint16_t illegalFunctionCall = 5;
inline constexpr std::uint16_t overflow = 6;
inline constexpr std::uint16_t divisionByZero = 11;
inline constexpr std::uint16_t typeMismatch = 13;
inline constexpr std::uint16_t inputPastEndOfFile = 62;
inline constexpr std::uint16_t in = 256;
inline constexpr std::uint16_t module = 257;
inline constexpr std::uint16_t atAddress = 258;
inline constexpr std::uint16_t stop = 259;
inline constexpr std::uint16_t breakKey = 260;
inline constexpr std::uint16_t redoFromStart = 261;
inline constexpr std::uint16_t hitAnyKey = 262;
inline constexpr std::uint16_t requiresDos = 263;
inline constexpr std::uint16_t outOfMemory = 264;
}  // namespace message

// The 8-character module name that the reports show.
inline constexpr std::string_view moduleName = "KELTA   ";

// The text for `number`; "Unprintable error" for a number without an entry.
std::string_view messageText(std::uint16_t number);

}  // namespace rectifier
