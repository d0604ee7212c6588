#pragma once
// The texts of the fault and end-of-program reports: the message of each run-time
// error, and the fixed words around it.

#include <string_view>

#include "arith/runtime_error.hpp"

namespace rectifier {

// The message of run-time error `number`.
std::string_view messageText(ErrorNumber number);

namespace report {
inline constexpr std::string_view in = " in ";
inline constexpr std::string_view module = "module ";
inline constexpr std::string_view atAddress = " at address ";
inline constexpr std::string_view stop = "STOP";
inline constexpr std::string_view breakKey = "*Break*";
inline constexpr std::string_view redoFromStart = "Redo from start";
inline constexpr std::string_view hitAnyKey = "Hit any key to return to system";
// The 8-character module name that the reports show.
inline constexpr std::string_view moduleName = "KELTA   ";
}  // namespace report

}  // namespace rectifier
