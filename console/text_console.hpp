#pragma once
// TextConsole: the one console object that the design logic talks to. It owns the
// 80 x 25 screen grid and the print position, prints items with the print zones,
// the fit rule and tabs, reads replies with the line editor, and makes the reports
// that end the program. It reaches the outside only through ConsoleDevices.

#include <cstdint>
#include <string>
#include <string_view>

#include "arith/numeric.hpp"
#include "arith/runtime_error.hpp"
#include "arith/source_location.hpp"
#include "console/devices.hpp"
#include "console/screen_grid.hpp"

namespace rectifier {

enum class PrintSeparator : unsigned char { EndLine, Semicolon, Comma };

inline constexpr int printZoneWidth = 14;

struct PrintPosition {
    int row = 1;
    int column = 1;  // screenWidth + 1: the row is full, the next character wraps
    friend bool operator==(const PrintPosition&, const PrintPosition&) = default;
};

class TextConsole {
public:
    explicit TextConsole(ConsoleDevices devices);

    // --- Screen output ---------------------------------------------------------
    void clearScreen();
    void printText(std::string_view text, PrintSeparator separator);
    // The number's text and one blank, as one item.
    void printSingle(Single value, PrintSeparator separator);
    void tabTo(std::int16_t column);
    // The one-character text of `code`; Illegal function call outside 0 to 255.
    static std::string charText(std::int16_t code,
                                SourceLocation where = SourceLocation::current());
    void writeChar(std::uint8_t code);
    // writeChar for each byte of `bytes`, with no fit rule.
    void writeChars(std::string_view bytes);
    void newLine();

    // --- Line input ------------------------------------------------------------
    // Shows the prompt and "? ", reads replies until one is a valid field.
    Single inputNumber(std::string_view prompt,
                       SourceLocation where = SourceLocation::current());
    std::string inputText(std::string_view prompt,
                          SourceLocation where = SourceLocation::current());
    static bool textEquals(std::string_view a, std::string_view b) { return a == b; }

    // --- Faults and the end of the program ----------------------------------------
    // The regular end: stop report, key wait at the console, exit.
    [[noreturn]] void stopProgram(SourceLocation where = SourceLocation::current());
    // The fault report for a run-time error that reached the entry, then the end.
    [[noreturn]] void reportFault(const RuntimeError& fault);
    // Ctrl-C or Ctrl-Break while a reply is read: "*Break*" at the cursor, then the end.
    [[noreturn]] void breakProgram();

    // --- For the line input, the reports and tests ------------------------------------
    const ScreenGrid& grid() const { return grid_; }
    ScreenGrid& grid() { return grid_; }
    PrintPosition screenPosition() const { return screen_; }
    void setScreenPosition(PrintPosition position) { screen_ = position; }
    // The column that the fit rule, Comma and tabTo work with: the screen's or, when
    // standard output is redirected, that of the output bytes.
    int printColumn() const;
    bool inputIsConsole() const { return devices_.inputIsConsole; }
    bool outputIsConsole() const { return devices_.outputIsConsole; }
    KeySource& keys() { return devices_.keys; }
    // A line end on the screen grid only, whatever standard output is.
    void newLineOnScreen();
    // Scrolls the text area up one row, as a line end on its last row does.
    void scrollTextAreaUp();
    // Bytes to a redirected standard output (nothing when it is the console).
    void writeRedirected(std::string_view bytes);
    bool functionKeyLineShown() const { return functionKeyLine_; }
    void toggleFunctionKeyLine();
    // Shows the grid and the cursor on the display, if there is one.
    void refresh(const CursorView& cursor);
    // The same with the cursor hidden at the print position (which a display showing
    // only part of the grid keeps in view).
    void refresh();
    void bell();

private:
    void screenChar(std::uint8_t code);
    void redirectedChar(std::uint8_t code);
    void putCell(std::uint8_t code);
    void drawBottomRow();
    void applySeparator(PrintSeparator separator);
    void moveToNextZone();
    void printItem(std::string_view item, PrintSeparator separator);
    // Writes a report text directly to standard output, or at the cursor on the
    // screen, scrolling the whole screen (bottom row included) past the last row.
    void writeReport(std::string_view bytes);
    void reportChar(std::uint8_t code);
    void writeReportLine(std::string_view message, FaultLocation location);
    [[noreturn]] void endProgram();

    ConsoleDevices devices_;
    ScreenGrid grid_;
    PrintPosition screen_;
    int outputColumn_ = 1;
    bool functionKeyLine_ = false;
};

}  // namespace rectifier
