#include "console/screen_grid.hpp"

#include <algorithm>

namespace rectifier {

void ScreenGrid::clearRow(int row) { std::fill_n(&at(row, 1), screenWidth, Cell{}); }

void ScreenGrid::scrollUp(int firstRow, int lastRow) {
    // The ranges overlap, but the destination starts one row earlier, so copying forwards reads
    // each cell before overwriting it.
    std::copy(&at(firstRow + 1, 1), &at(lastRow, 1) + screenWidth, &at(firstRow, 1));
    clearRow(lastRow);
}

std::string ScreenGrid::rowText(int row) const {
    std::string text;
    text.reserve(screenWidth);
    for (int column = 1; column <= screenWidth; ++column) {
        text.push_back(static_cast<char>(at(row, column).code));
    }
    return text;
}

}  // namespace rectifier
