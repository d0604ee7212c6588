#include "console/text_console.hpp"

#include <algorithm>

namespace rectifier {

namespace {

constexpr std::uint8_t blank = ' ';

// The columns left on a row from column `column` (none once the row is full or,
// in redirected output, passed).
int columnsLeft(int column) { return std::max(0, screenWidth - column + 1); }

}  // namespace

TextConsole::TextConsole(ConsoleDevices devices) : devices_(devices) {}

int TextConsole::printColumn() const {
    return devices_.redirectedOutput != nullptr ? outputColumn_ : screen_.column;
}

void TextConsole::clearScreen() {
    for (int row = 1; row <= textAreaLastRow; ++row) {
        grid_.clearRow(row);
    }
    drawBottomRow();
    screen_ = {1, 1};
}

void TextConsole::printText(std::string_view text, PrintSeparator separator) {
    printItem(text, separator);
}

// The fit rule: an item that does not fit on the rest of the row starts a new
// one, unless it already starts at column 1; then the separator.
void TextConsole::printItem(std::string_view item, PrintSeparator separator) {
    const int length = static_cast<int>(item.size());
    if (length > columnsLeft(printColumn()) && printColumn() > 1) {
        newLine();
    }
    writeChars(item);
    applySeparator(separator);
}

void TextConsole::applySeparator(PrintSeparator separator) {
    switch (separator) {
        case PrintSeparator::EndLine: newLine(); break;
        case PrintSeparator::Semicolon: break;
        case PrintSeparator::Comma: moveToNextZone(); break;
    }
}

// Comma: blanks to the next print zone when all its columns are on this row,
// else the row ends.
void TextConsole::moveToNextZone() {
    const int column = printColumn();
    const int blanks = printZoneWidth - (column - 1) % printZoneWidth;
    if (columnsLeft(column) >= blanks + printZoneWidth) {
        for (int i = 0; i < blanks; ++i) writeChar(blank);
    } else if (column > 1) {
        newLine();
    }
}

void TextConsole::tabTo(std::int16_t column) {
    const int target = (column >= 1 ? column - 1 : 0) % screenWidth;
    int blanks = target - (printColumn() - 1);
    if (blanks < 0) {
        newLine();
        blanks = target;
    }
    for (int i = 0; i < blanks; ++i) writeChar(blank);
}

std::string TextConsole::charText(std::int16_t code, SourceLocation where) {
    if (code < 0 || code > 255) {
        raiseRuntimeError(ErrorNumber::IllegalFunctionCall, where);
    }
    return std::string(1, static_cast<char>(code));
}

void TextConsole::writeChar(std::uint8_t code) {
    if (devices_.redirectedOutput != nullptr) {
        redirectedChar(code);
    } else {
        screenChar(code);
    }
}

void TextConsole::writeChars(std::string_view bytes) {
    for (const char code : bytes) {
        writeChar(static_cast<std::uint8_t>(code));
    }
}

// A byte of redirected output: line ends become CR LF; the column follows the
// bytes, with no wrap.
void TextConsole::redirectedChar(std::uint8_t code) {
    if (code == '\n' || code == '\r') {
        writeRedirected("\r\n");
    } else {
        writeRedirected(std::string_view(reinterpret_cast<const char*>(&code), 1));
    }
    if (code >= '\n' && code <= '\r') {
        outputColumn_ = 1;
    } else if (code == '\t') {
        outputColumn_ = (outputColumn_ - 1) / 8 * 8 + 9;
    } else {
        ++outputColumn_;
    }
}

// A byte on the screen: the control codes act, every other byte is a glyph.
void TextConsole::screenChar(std::uint8_t code) {
    auto& [row, column] = screen_;
    switch (code) {
        case 7: bell(); break;
        case 9:
            do putCell(blank);
            while ((column - 1) % 8 != 0);
            break;
        case 10:
        case 13: newLineOnScreen(); break;
        case 11: screen_ = {1, 1}; break;
        case 12: clearScreen(); break;
        case 28:
            if (column < screenWidth) ++column;
            else if (row < textAreaLastRow) screen_ = {row + 1, 1};
            break;
        case 29:
            if (column > 1) --column;
            else if (row > 1) screen_ = {row - 1, screenWidth};
            break;
        case 30: if (row > 1) --row; break;
        case 31: if (row < textAreaLastRow) ++row; break;
        default: putCell(code); break;
    }
}

// Puts a glyph at the print position, first moving to the next row when the
// current one is full.
void TextConsole::putCell(std::uint8_t code) {
    if (screen_.column == screenWidth + 1) {
        newLineOnScreen();
    }
    grid_.at(screen_.row, screen_.column) = Cell{code, normalAttribute};
    ++screen_.column;
}

void TextConsole::newLine() {
    if (devices_.redirectedOutput != nullptr) {
        redirectedChar('\n');
    } else {
        newLineOnScreen();
    }
}

void TextConsole::newLineOnScreen() {
    screen_.column = 1;
    if (screen_.row < textAreaLastRow) {
        ++screen_.row;
    } else {
        scrollTextAreaUp();
    }
}

void TextConsole::scrollTextAreaUp() {
    grid_.scrollUp(1, textAreaLastRow);
    if (devices_.display != nullptr) {
        devices_.display->scrolled(1, textAreaLastRow);
    }
}

void TextConsole::writeRedirected(std::string_view bytes) {
    if (devices_.redirectedOutput != nullptr) {
        devices_.redirectedOutput->write(bytes);
    }
}

void TextConsole::toggleFunctionKeyLine() {
    functionKeyLine_ = !functionKeyLine_;
    drawBottomRow();
}

// Row 25: blank, or the numbers of the function keys 1 to 10, one every 8 columns.
void TextConsole::drawBottomRow() {
    grid_.clearRow(screenHeight);
    if (!functionKeyLine_) {
        return;
    }
    for (int key = 1; key <= 10; ++key) {
        const std::string number = std::to_string(key);
        for (std::size_t i = 0; i < number.size(); ++i) {
            grid_.at(screenHeight, 8 * (key - 1) + 1 + static_cast<int>(i)).code =
                static_cast<std::uint8_t>(number[i]);
        }
    }
}

// Shows the grid; also lets a reader of redirected output see everything printed
// so far before the console waits for the user.
void TextConsole::refresh(const CursorView& cursor) {
    if (devices_.redirectedOutput != nullptr && devices_.inputIsConsole) {
        devices_.redirectedOutput->flush();
    }
    if (devices_.display != nullptr) {
        devices_.display->refresh(grid_, cursor);
    }
}

void TextConsole::refresh() {
    const PrintPosition at = screen_;
    refresh(CursorView{false, CursorShape::Underline, at.row, std::min(at.column, screenWidth)});
}

void TextConsole::bell() {
    if (devices_.display != nullptr) {
        devices_.display->bell();
    }
}

}  // namespace rectifier
