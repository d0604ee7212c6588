// The reports are written directly, byte by byte with CR LF line ends: to a
// redirected standard output, or on the screen at the cursor, scrolling the whole
// screen.

#include "console/termination.hpp"

#include <string>

#include "console/messages.hpp"
#include "console/program_end.hpp"

namespace rectifier {

namespace {

constexpr std::string_view lineEnd = "\r\n";

// "<message> in module KELTA    at address SSSS:OOOO", on a line of its own.
void writeReportLine(Screen& screen, std::string_view message, FaultLocation location) {
    std::string line(lineEnd);
    line += message;
    line += report::in;
    line += report::module;
    line += report::moduleName;
    line += report::atAddress;
    line += location.text();
    line += lineEnd;
    screen.writeReport(line);
}

// The key wait when both standard streams are the console, then the exit.
[[noreturn]] void endProgram(Screen& screen) {
    if (screen.waitsForKeyAtEnd()) {
        screen.writeReport(lineEnd);
        screen.writeReport(report::hitAnyKey);
        screen.refresh();
        screen.flushForKeys();
        screen.keys().readKeyToEnd();
        screen.writeReport(lineEnd);
    }
    screen.refresh();
    screen.flushOutput();
    throw ProgramEnd{};
}

}  // namespace

void endByStop(Screen& screen, SourceLocation where) {
    screen.writeReport(lineEnd);
    writeReportLine(screen, report::stop, FaultLocation::of(where));
    endProgram(screen);
}

void endByFault(Screen& screen, const RuntimeError& fault) {
    writeReportLine(screen, messageText(fault.number()), fault.location());
    endProgram(screen);
}

void endByBreak(Screen& screen) {
    screen.writeReport(report::breakKey);
    endProgram(screen);
}

}  // namespace rectifier
