#pragma once
// The 80 x 25 grid of character cells that the console writes and the platform
// draws. Rows and columns count from 1 at the top left.

#include <array>
#include <cstdint>
#include <string>

namespace rectifier {

inline constexpr int screenWidth = 80;
inline constexpr int screenHeight = 25;
inline constexpr int textAreaLastRow = screenHeight - 1;  // row 25 is the bottom row
inline constexpr int tabStopWidth = 8;                    // a tab stop every 8 columns

// One character cell: its code page 866 byte, shown light grey on black.
struct Cell {
    std::uint8_t code = ' ';
    friend bool operator==(const Cell&, const Cell&) = default;
};

class ScreenGrid {
public:
    Cell& at(int row, int column) { return cells_[index(row, column)]; }
    const Cell& at(int row, int column) const { return cells_[index(row, column)]; }

    // Blanks one row.
    void clearRow(int row);
    // Moves rows firstRow + 1 .. lastRow up by one; lastRow becomes blank.
    void scrollUp(int firstRow, int lastRow);
    // The code page 866 bytes of one row, trailing blanks kept.
    std::string rowText(int row) const;

    friend bool operator==(const ScreenGrid&, const ScreenGrid&) = default;

private:
    static int index(int row, int column) { return (row - 1) * screenWidth + (column - 1); }

    std::array<Cell, screenWidth * screenHeight> cells_{};
};

}  // namespace rectifier
