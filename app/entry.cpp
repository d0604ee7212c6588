#include "app/entry.hpp"

#include "app/program_flow.hpp"

namespace rectifier {

ProgramEnd runProgramReportingFault(TextConsole& console) {
    resetArithmeticFaults();
    try {
        try {
            runProgram(console);
        } catch (const RuntimeError& fault) {
            console.reportFault(fault);
        }
    } catch (const ProgramEnd& end) {
        return end;
    }
}

}  // namespace rectifier
