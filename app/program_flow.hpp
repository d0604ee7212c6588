#pragma once

#include "console/text_console.hpp"
#include "design/cutoff_solver.hpp"

namespace rectifier {

// The calculator from the title to the stop, each phase once, the design and its rows
// computed by `solver`; ends the program.
[[noreturn]] void runProgram(TextConsole& console, CutoffSolver& solver);

}  // namespace rectifier
