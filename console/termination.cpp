// The reports that end the program (stop, fault, break) and the end itself. The
// reports are written directly, byte by byte with CR LF line ends: to a redirected
// standard output, or on the screen at the cursor, scrolling the whole screen.

#include <string>

#include "console/messages.hpp"
#include "console/program_end.hpp"
#include "console/text_console.hpp"

namespace rectifier {

namespace {

constexpr std::string_view lineEnd = "\r\n";

}  // namespace

void TextConsole::stopProgram(SourceLocation where) {
    writeReport(lineEnd);
    writeReportLine(messageText(message::stop), FaultLocation::of(where));
    endProgram();
}

void TextConsole::reportFault(const RuntimeError& fault) {
    writeReportLine(messageText(static_cast<std::uint16_t>(fault.number())), fault.location());
    endProgram();
}

void TextConsole::breakProgram() {
    writeReport(messageText(message::breakKey));
    endProgram();
}

// "<message> in module KELTA    at address SSSS:OOOO", on a line of its own.
void TextConsole::writeReportLine(std::string_view message, FaultLocation location) {
    std::string line(lineEnd);
    line += message;
    line += messageText(message::in);
    line += messageText(message::module);
    line += moduleName;
    line += messageText(message::atAddress);
    line += location.text();
    line += lineEnd;
    writeReport(line);
}

// The key wait when both standard streams are the console, then the exit.
void TextConsole::endProgram() {
    if (devices_.inputIsConsole && devices_.outputIsConsole) {
        writeReport(lineEnd);
        writeReport(messageText(message::hitAnyKey));
        refresh();
        keys().discardWaitingKeys();
        keys().readKey();
        writeReport(lineEnd);
    }
    refresh();
    if (devices_.redirectedOutput != nullptr) {
        devices_.redirectedOutput->flush();
    }
    throw ProgramEnd{};
}

void TextConsole::writeReport(std::string_view bytes) {
    if (devices_.redirectedOutput != nullptr) {
        writeRedirected(bytes);
        return;
    }
    for (const char code : bytes) {
        reportChar(static_cast<std::uint8_t>(code));
    }
}

// One report byte on the screen, as a teletype writes it: CR to column 1, LF one
// row down (the whole screen scrolls below the last row), others wrap at the edge.
void TextConsole::reportChar(std::uint8_t code) {
    auto& [row, column] = screen_;
    if (code == '\r') {
        column = 1;
        return;
    }
    if (code == '\n' || column > screenWidth) {
        if (code != '\n') column = 1;
        if (row < screenHeight) {
            ++row;
        } else {
            grid_.scrollUp(1, screenHeight);
            if (devices_.display != nullptr) devices_.display->scrolled(1, screenHeight);
        }
        if (code == '\n') return;
    }
    grid_.at(row, column) = Cell{code, normalAttribute};
    ++column;
}

}  // namespace rectifier
