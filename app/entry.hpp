#pragma once

#include "console/program_end.hpp"
#include "console/text_console.hpp"
#include "design/cutoff_solver.hpp"

namespace rectifier {

// Start-up and the program: sets the floating-point state, runs the calculator and
// turns a run-time error that reaches this far into the fault report. Returns how
// the program ended.
ProgramEnd runProgramReportingFault(TextConsole& console);
// The same with the design and its rows computed by `solver` (the program's own is the
// fast one).
ProgramEnd runProgramReportingFault(TextConsole& console, CutoffSolver& solver);

}  // namespace rectifier
