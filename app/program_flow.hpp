#pragma once

#include "console/text_console.hpp"

namespace rectifier {

// The calculator from the title to the stop, each phase once; ends the program.
[[noreturn]] void runProgram(TextConsole& console);

}  // namespace rectifier
