#pragma once
// The names the command line reads and writes: circuits, core types, faults.

#include <string>
#include <string_view>

#include "arith/runtime_error.hpp"
#include "cli/design_options.hpp"

namespace rectifier::cli {

// "half-wave", "centre-tap", "bridge", "doubler".
std::string_view circuitName(RectifierKind kind);
// "ШЛ", "ОЛ", "ПЛ" (UTF-8).
std::string_view coreName(CoreType core);
// The core type as the dialogue's answer (code page 866), which gives its core factor.
std::string_view coreAnswerText(CoreType core);

// The fault's message in lower case, as errors name it: "overflow".
std::string faultMessage(ErrorNumber number);

// The text with its Latin capitals in lower case; other bytes stay as they are.
std::string asciiLowerCase(std::string_view text);

}  // namespace rectifier::cli
