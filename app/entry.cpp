#include "app/entry.hpp"

#include "app/program_flow.hpp"
#include "fast/fast_cutoff_solver.hpp"

namespace rectifier {

ProgramEnd runProgramReportingFault(TextConsole& console) {
    FastCutoffSolver solver;
    return runProgramReportingFault(console, solver);
}

ProgramEnd runProgramReportingFault(TextConsole& console, CutoffSolver& solver) {
    resetArithmeticFaults();
    try {
        try {
            runProgram(console, solver);
        } catch (const RuntimeError& fault) {
            console.reportFault(fault);
        }
    } catch (const ProgramEnd& end) {
        return end;
    }
}

}  // namespace rectifier
