#include "console/screen.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "console/key.hpp"
#include "console/plain_run.hpp"

namespace rectifier {

namespace {

constexpr std::uint8_t blank = ' ';

// The columns left on a row from column `column` (none once the row is full or,
// in redirected output, passed).
int columnsLeft(int column) { return std::max(0, screenWidth - column + 1); }

// The column after a tab from `column`: the next tab stop.
int nextTabStop(int column) { return (column - 1) / tabStopWidth * tabStopWidth + tabStopWidth + 1; }

}  // namespace

int Screen::printColumn() const { return printsToOutput() ? outputColumn_ : position_.column; }

void Screen::clear() {
    for (int row = 1; row <= textAreaLastRow; ++row) {
        grid_.clearRow(row);
    }
    drawBottomRow();
    position_ = {1, 1};
    if (devices_.showsClearAsEmptyLine()) {
        if (outputColumn_ > 1) newLine();
        newLine();
    }
}

void Screen::printFittedItem(std::string_view item, PrintSeparator separator) {
    const int length = static_cast<int>(item.size());
    if (length > columnsLeft(printColumn()) && printColumn() > 1) {
        newLine();
    }
    writeChars(item);
    applySeparator(separator);
}

void Screen::applySeparator(PrintSeparator separator) {
    switch (separator) {
        case PrintSeparator::EndLine: newLine(); break;
        case PrintSeparator::Semicolon: break;
        case PrintSeparator::Comma: moveToNextZone(); break;
    }
}

// Comma: blanks to the next print zone when all its columns are on this row,
// else the row ends.
void Screen::moveToNextZone() {
    const int column = printColumn();
    const int blanks = printZoneWidth - (column - 1) % printZoneWidth;
    if (columnsLeft(column) >= blanks + printZoneWidth) {
        writeBlanks(blanks);
    } else if (column > 1) {
        newLine();
    }
}

void Screen::tabToGenerally(std::int16_t column) {
    const int target = (column >= 1 ? column - 1 : 0) % screenWidth;
    int blanks = target - (printColumn() - 1);
    if (blanks < 0) {
        newLine();
        blanks = target;
    }
    writeBlanks(blanks);
}

// `count` blanks, at most a row's width, in one piece.
void Screen::writeBlanks(int count) {
    if (printsToOutput()) {
        writeOutputRun(blanks(count));
    } else {
        writeChars(blanks(count));
    }
}

void Screen::writeChar(std::uint8_t code) {
    if (printsToOutput()) {
        redirectedChar(code);
    } else {
        screenChar(code);
    }
}

void Screen::writeSomeChars(std::string_view bytes) {
    if (!printsToOutput()) {
        for (const char code : bytes) screenChar(static_cast<std::uint8_t>(code));
        return;
    }
    // To the output, the bytes that only move the column on go out in runs.
    while (!bytes.empty()) {
        const std::size_t run = plainRunLength(bytes);
        if (run > 0) writeOutputRun(bytes.substr(0, run));
        if (run == bytes.size()) return;
        redirectedChar(static_cast<std::uint8_t>(bytes[run]));
        bytes.remove_prefix(run + 1);
    }
}

void Screen::newLine() { writeChar('\n'); }

// A byte of redirected output: line ends become CR LF; the column follows the
// bytes, with no wrap.
void Screen::redirectedChar(std::uint8_t code) {
    if (code == '\n' || code == '\r') {
        printed_->write("\r\n");
    } else {
        printed_->write(std::string_view(reinterpret_cast<const char*>(&code), 1));
    }
    if (code >= '\n' && code <= '\r') {
        outputColumn_ = 1;
    } else if (code == '\t') {
        outputColumn_ = nextTabStop(outputColumn_);
    } else {
        ++outputColumn_;
    }
}

// A byte on the screen: the control codes act, every other byte is a glyph.
void Screen::screenChar(std::uint8_t code) {
    auto& [row, column] = position_;
    switch (code) {
        case bellCode: bell(); break;
        case 9:
            do putCell(blank);
            while ((column - 1) % tabStopWidth != 0);
            break;
        case 10:
        case 13: newLineOnScreen(); break;
        case 11: position_ = {1, 1}; break;
        case 12: clear(); break;
        case 28:
            if (column < screenWidth) ++column;
            else if (row < textAreaLastRow) position_ = {row + 1, 1};
            break;
        case 29:
            if (column > 1) --column;
            else if (row > 1) position_ = {row - 1, screenWidth};
            break;
        case 30:
            if (row > 1) --row;
            break;
        case 31:
            if (row < textAreaLastRow) ++row;
            break;
        default: putCell(code); break;
    }
}

// Puts a glyph at the print position, first moving to the next row when the
// current one is full.
void Screen::putCell(std::uint8_t code) {
    if (position_.column == screenWidth + 1) {
        newLineOnScreen();
    }
    setCell(position_, code);
    ++position_.column;
}

void Screen::newLineOnScreen() {
    position_.column = 1;
    if (position_.row < textAreaLastRow) {
        ++position_.row;
    } else {
        scrollTextAreaUp();
    }
}

void Screen::scrollUpTo(int lastRow) {
    grid_.scrollUp(1, lastRow);
    devices_.display().scrolled(1, lastRow);
}

void Screen::endReplyRowGenerally(std::string_view reply) {
    if (!printsToOutput()) {
        newLineOnScreen();
        return;
    }
    if (devices_.writesReplies()) {
        echoReply(reply);
        redirectedChar('\n');
    } else {
        outputColumn_ = 1;
    }
    if (devices_.keysFromTerminal()) newLineOnScreen();
}

void Screen::toggleFunctionKeyLine() {
    functionKeyLine_ = !functionKeyLine_;
    drawBottomRow();
}

// Row 25: blank, or the numbers of the function keys 1 to 10, one every 8 columns.
void Screen::drawBottomRow() {
    grid_.clearRow(screenHeight);
    if (!functionKeyLine_) {
        return;
    }
    for (int key = 1; key <= 10; ++key) {
        const std::string number = std::to_string(key);
        for (std::size_t i = 0; i < number.size(); ++i) {
            grid_.at(screenHeight, 8 * (key - 1) + 1 + static_cast<int>(i)).code = static_cast<std::uint8_t>(number[i]);
        }
    }
}

// Shows the grid; also lets a reader of redirected output see everything printed
// so far before the console waits for the user.
void Screen::refresh(const CursorView& cursor) {
    flushForKeys();
    devices_.display().refresh(grid_, cursor);
}

void Screen::refresh() {
    refresh(CursorView{false, CursorShape::Underline, position_.row, std::min(position_.column, screenWidth)});
}

void Screen::writeReport(std::string_view bytes) {
    if (printsToOutput()) {
        printed_->write(bytes);
        return;
    }
    for (const char code : bytes) {
        reportChar(static_cast<std::uint8_t>(code));
    }
}

// One report byte on the screen, as a teletype writes it: CR to column 1, LF one
// row down (the whole screen scrolls below the last row), others wrap at the edge.
void Screen::reportChar(std::uint8_t code) {
    auto& [row, column] = position_;
    if (code == '\r') {
        column = 1;
        return;
    }
    if (code == '\n' || column > screenWidth) {
        if (code != '\n') column = 1;
        if (row < screenHeight) {
            ++row;
        } else {
            scrollUpTo(screenHeight);
        }
        if (code == '\n') return;
    }
    setCell(position_, code);
    ++column;
}

}  // namespace rectifier
