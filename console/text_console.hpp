#pragma once
// TextConsole: the one console object that the design logic talks to. It prints
// items with the print zones, the fit rule and tabs, reads replies with the line
// editor, and makes the reports that end the program. Everything else (the grid,
// the print position, where each byte goes) is its screen's, which the line editor,
// the line input and the reports share and which the outside sees read-only.

#include <cstdint>
#include <string>
#include <string_view>

#include "arith/numeric.hpp"
#include "arith/runtime_error.hpp"
#include "arith/source_location.hpp"
#include "console/devices.hpp"
#include "console/screen.hpp"

namespace rectifier {

class TextConsole {
public:
    explicit TextConsole(ConsoleDevices devices) : screen_(devices) {}

    // --- Screen output ---------------------------------------------------------
    void clearScreen() { screen_.clear(); }
    // The text as one item: it starts a new row when it does not fit on this one.
    void printText(std::string_view text, PrintSeparator separator) { screen_.printItem(text, separator); }
    // The number's text and one blank, as one item.
    void printSingle(Single value, PrintSeparator separator);
    void tabTo(std::int16_t column) { screen_.tabTo(column); }
    // The one-character text of `code`; Illegal function call outside 0 to 255.
    static std::string charText(std::int16_t code, SourceLocation where = SourceLocation::current());

    // --- Line input ------------------------------------------------------------
    // Shows the prompt and "? ", reads replies until one is a valid field.
    Single inputNumber(std::string_view prompt, SourceLocation where = SourceLocation::current());
    std::string inputText(std::string_view prompt, SourceLocation where = SourceLocation::current());

    // --- Faults and the end of the program ----------------------------------------
    // The regular end: stop report, key wait at the console, exit.
    [[noreturn]] void stopProgram(SourceLocation where = SourceLocation::current());
    // The fault report for a run-time error that reached the entry, then the end.
    [[noreturn]] void reportFault(const RuntimeError& fault);

    // What the screen holds, read-only.
    const Screen& screen() const { return screen_; }

private:
    Screen screen_;
};

}  // namespace rectifier
