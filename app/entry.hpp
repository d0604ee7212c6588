#pragma once

#include "console/program_end.hpp"
#include "console/text_console.hpp"

namespace rectifier {

// Start-up and the program: sets the floating-point state, runs the calculator and
// turns a run-time error that reaches this far into the fault report. Returns how
// the program ended.
ProgramEnd runProgramReportingFault(TextConsole& console);

}  // namespace rectifier
