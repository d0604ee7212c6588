#pragma once
// The console's screen: the 80 x 25 grid, the print position and the column of a
// redirected output, with every rule for where a printed byte goes in each mode.
// TextConsole, the line editor, the line input and the reports share it; the
// design logic never sees it but through TextConsole.

#include <array>
#include <cstdint>
#include <string_view>

#include "console/devices.hpp"
#include "console/plain_run.hpp"
#include "console/screen_grid.hpp"

namespace rectifier {

enum class PrintSeparator : unsigned char { EndLine, Semicolon, Comma };

inline constexpr int printZoneWidth = 14;

struct PrintPosition {
    int row = 1;
    int column = 1;  // screenWidth + 1: the row is full, the next character wraps
    friend bool operator==(const PrintPosition&, const PrintPosition&) = default;
};

class Screen {
public:
    explicit Screen(ConsoleDevices devices) : devices_(devices), printed_(devices.printedOutput()) {}

    // --- Printing ----------------------------------------------------------------
    // Blanks the text area, redraws the bottom row and homes the print position; on a
    // terminal that cannot be cleared, writes an empty line instead.
    void clear();
    // The fit rule: an item that does not fit on the rest of the row starts a new
    // one, unless it already starts at column 1; then the separator.
    void printItem(std::string_view item, PrintSeparator separator) {
        // The empty item printed after every tab changes nothing: no call for it.
        if (item.empty() && separator == PrintSeparator::Semicolon) return;
        // A load row prints a few short items: to a redirected output, one that fits
        // and moves the column on by each byte is written here in one run.
        if (printsToOutput() && separator != PrintSeparator::Comma && !item.empty() && fitsOnOutputRow(item) &&
            isShortPlainRun(item)) {
            writeOutputRun(item);
            if (separator == PrintSeparator::EndLine) endOutputRow();
            return;
        }
        printFittedItem(item, separator);
    }
    // An item of at most `most` bytes, each moving the column on by one, made in place
    // in a redirected output's buffer by `put` (given where it starts, it returns the
    // end) and taken there when it fits on the row: true then. False where the item was
    // not printed (not to an output, no room, a Comma, no fit): print it as any other.
    template <typename Put>
    bool printPlainInPlace(std::size_t most, PrintSeparator separator, Put put) {
        if (!printsToOutput() || separator == PrintSeparator::Comma) return false;
        char* const start = printed_->room(most);
        if (start == nullptr) return false;
        char* const end = put(start);
        const std::string_view item(start, static_cast<std::size_t>(end - start));
        if (item.empty() || !fitsOnOutputRow(item)) return false;
        printed_->took(end);
        outputColumn_ += static_cast<int>(item.size());
        if (separator == PrintSeparator::EndLine) endOutputRow();
        return true;
    }
    void tabTo(std::int16_t column) {
        // To a redirected output, a tab ahead on the row is its blanks.
        if (printsToOutput() && column >= outputColumn_ && column <= screenWidth) {
            writeOutputRun(blanks(column - outputColumn_));
            return;
        }
        tabToGenerally(column);
    }
    void writeChar(std::uint8_t code);
    // writeChar for each byte of `bytes`, with no fit rule.
    void writeChars(std::string_view bytes) {
        if (bytes.empty()) return;
        if (printsToOutput() && isShortPlainRun(bytes)) {
            writeOutputRun(bytes);
        } else {
            writeSomeChars(bytes);
        }
    }
    void newLine();
    // The column that the fit rule, Comma and tabTo work with: the screen's or, when
    // standard output is redirected, that of the output bytes.
    int printColumn() const;

    // --- Replies -----------------------------------------------------------------
    bool drawsReplies() const { return devices_.drawsReplies(); }
    KeySource& keys() const { return devices_.keys(); }
    void setCell(PrintPosition at, std::uint8_t code) { grid_.at(at.row, at.column) = Cell{code}; }
    // Scrolls the text area up one row, as a line end on its last row does.
    void scrollTextAreaUp() { scrollUpTo(textAreaLastRow); }
    // A finished reply's bytes to a redirected standard output, which did not see it
    // typed; nothing when standard output is the screen.
    void echoReply(std::string_view reply) const {
        if (devices_.writesReplies()) devices_.writeOutput(reply);
    }
    // Ends the row of a finished reply: on the screen, or in a redirected output after
    // the reply's bytes (and then on the screen too when the keys come from it).
    void endReplyRow(std::string_view reply) {
        // Batch mode's replies go to the output, whose row they end.
        if (printsToOutput() && devices_.writesReplies() && !devices_.keysFromTerminal()) {
            printed_->write(reply);
            endOutputRow();
            return;
        }
        endReplyRowGenerally(reply);
    }
    bool functionKeyLineShown() const { return functionKeyLine_; }
    void toggleFunctionKeyLine();
    // Lets the person at the terminal see everything printed so far to the output
    // bytes before the console waits for a key.
    void flushForKeys() const {
        if (devices_.keysFromTerminal()) devices_.flushOutput();
    }
    // Shows the grid and the cursor on the display.
    void refresh(const CursorView& cursor);
    // The same with the cursor hidden at the print position (which a display showing
    // only part of the grid keeps in view).
    void refresh();
    void bell() { devices_.display().bell(); }

    // --- Reports -----------------------------------------------------------------
    // Writes a report text directly to a redirected standard output, or at the
    // cursor on the screen, scrolling the whole screen (bottom row included) past
    // the last row.
    void writeReport(std::string_view bytes);
    bool waitsForKeyAtEnd() const { return devices_.waitsForKeyAtEnd(); }
    void flushOutput() const { devices_.flushOutput(); }

    // --- What it holds -------------------------------------------------------------
    const ScreenGrid& grid() const { return grid_; }
    PrintPosition position() const { return position_; }
    void setPosition(PrintPosition position) { position_ = position; }

private:
    bool printsToOutput() const { return printed_ != nullptr; }
    // Whether `item` fits on the rest of the output's row (the fit rule starts no new row).
    bool fitsOnOutputRow(std::string_view item) const {
        return static_cast<int>(item.size()) <= screenWidth + 1 - outputColumn_;
    }
    // `count` blanks, at most a row's width.
    static std::string_view blanks(int count) { return {blankRow.data(), static_cast<std::size_t>(count)}; }
    static constexpr std::array<char, screenWidth> blankRow = [] {
        std::array<char, screenWidth> row{};
        row.fill(' ');
        return row;
    }();
    // A line end to the output: CR LF, and the column back to 1.
    void endOutputRow() {
        printed_->write("\r\n");
        outputColumn_ = 1;
    }
    void tabToGenerally(std::int16_t column);
    void endReplyRowGenerally(std::string_view reply);
    void printFittedItem(std::string_view item, PrintSeparator separator);
    void writeSomeChars(std::string_view bytes);
    void screenChar(std::uint8_t code);
    void redirectedChar(std::uint8_t code);
    void putCell(std::uint8_t code);
    void writeBlanks(int count);
    // Bytes to the output that only move its column on.
    [[gnu::always_inline]] void writeOutputRun(std::string_view bytes) {
        printed_->write(bytes);
        outputColumn_ += static_cast<int>(bytes.size());
    }
    void newLineOnScreen();
    void reportChar(std::uint8_t code);
    // Rows 2 .. lastRow move up one row, and the display is told.
    void scrollUpTo(int lastRow);
    void drawBottomRow();
    void applySeparator(PrintSeparator separator);
    void moveToNextZone();

    ConsoleDevices devices_;
    ByteOutput* printed_;  // where printed bytes go, when not onto the grid; asked per byte
    ScreenGrid grid_;
    PrintPosition position_;
    int outputColumn_ = 1;
    bool functionKeyLine_ = false;
};

}  // namespace rectifier
