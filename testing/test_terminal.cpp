#include "testing/test_terminal.hpp"

#include <gtest/gtest.h>

#include "platform/utf8.hpp"

#include <algorithm>
#include <cstdio>

namespace rectifier::test_support {

TestTerminal::TestTerminal(int rows, int columns)
    : columns_(columns),
      regionBottom_(rows),
      cells_(static_cast<std::size_t>(rows), std::u32string(static_cast<std::size_t>(columns), U' ')) {}

void TestTerminal::resize(int rows, int columns) {
    columns_ = columns;
    cells_.assign(static_cast<std::size_t>(rows), std::u32string(static_cast<std::size_t>(columns), U'#'));
    regionTop_ = 1;
    regionBottom_ = rows;
    // Shrinking from 25 x 80 to 10 x 40 moves a cursor at row 20, column 60 to row 10, column 40.
    cursorRow = std::min(cursorRow, rows);
    cursorColumn = std::min(cursorColumn, columns);
    pendingWrap_ = false;
}

std::string TestTerminal::rowText(int row) const {
    std::string text;
    // Rows count from 1; at() throws for a row off the screen, and row 0 wraps to a huge index
    // that throws too.
    for (const char32_t c : cells_.at(static_cast<std::size_t>(row - 1))) {
        text += platform::utf8Bytes(c);
    }
    return text;
}

void TestTerminal::feed(std::string_view bytes) {
    // char may be signed, so without the cast below a byte such as 0xD0 would be negative and miss
    // the range tests.
    for (const char b : bytes) {
        byte(static_cast<unsigned char>(b));
    }
}

// One byte, by the state of the sequence it belongs to.
void TestTerminal::byte(unsigned char b) {
    switch (state_) {
        case State::Ground: ground(b); break;
        case State::Escape: escape(b); break;
        case State::Csi:
            // Parameters and intermediates are collected; the first byte outside this range is the
            // final one. ESC [ 2 J thus becomes control("2", 'J').
            if (b >= 0x20 && b <= 0x3F) {
                sequence_ += static_cast<char>(b);
            } else {
                state_ = State::Ground;
                control(sequence_, static_cast<char>(b));
            }
            break;
        case State::Utf8: continuation(b); break;
        case State::ControlString: controlString(b); break;
        case State::StringEscape:
            if (b != '\\') ADD_FAILURE() << "control string ended by ESC " << int{b};
            // The string "$q q" is the cursor style request; other strings are passed over without
            // an answer.
            if (sequence_ == "$q q" && !cursorStyleReport.empty()) answers += cursorStyleReport;
            state_ = State::Ground;
            break;
    }
}

// After ESC: a control sequence, a control string, or the save and restore of the cursor.
void TestTerminal::escape(unsigned char b) {
    // Ground is the default; only '[' and 'P' lead on to another state.
    state_ = State::Ground;
    sequence_.clear();
    if (b == '[') {
        state_ = State::Csi;
    } else if (b == 'P') {
        state_ = State::ControlString;
    } else if (b == '7') {
        savedRow_ = cursorRow;
        savedColumn_ = cursorColumn;
    } else if (b == '8') {
        cursorRow = savedRow_;
        cursorColumn = savedColumn_;
        pendingWrap_ = false;
    } else {
        ADD_FAILURE() << "ESC followed by byte " << int{b};
    }
}

// A byte of ESC P ... ESC \.
void TestTerminal::controlString(unsigned char b) {
    if (b == 0x1B) {
        state_ = State::StringEscape;
    } else {
        sequence_ += static_cast<char>(b);
    }
}

// A byte after the first of a UTF-8 character; the last one puts the character.
void TestTerminal::continuation(unsigned char b) {
    state_ = State::Ground;
    // The offending byte is dropped, not read again as the start of something new.
    if ((b & 0xC0) != 0x80) {
        ADD_FAILURE() << "broken UTF-8 at byte " << int{b};
        return;
    }
    // Each byte adds six bits: D0 A8 starts as 0x10 and becomes 0x10 << 6 | 0x28 = 0x428, the
    // letter Ш.
    utf8Value_ = (utf8Value_ << 6) | (b & 0x3F);
    if (--utf8Missing_ > 0) {
        state_ = State::Utf8;
        return;
    }
    // C2 80 to C2 9F encode these controls; the character is still put after the failure is
    // recorded.
    if (utf8Value_ >= 0x80 && utf8Value_ < 0xA0) ADD_FAILURE() << "C1 control sent";
    put(utf8Value_);
}

// A byte outside any sequence: a glyph, a known control byte or the start of a sequence.
void TestTerminal::ground(unsigned char b) {
    if (b == 0x1B) {
        state_ = State::Escape;
    } else if (b == '\n') {
        lineFeed();
    } else if (b == '\r') {
        cursorColumn = 1;
        // Dropping the pending wrap lets a full row followed by CR LF move down one row, not two.
        pendingWrap_ = false;
    } else if (b == '\b') {
        cursorColumn = std::max(1, cursorColumn - 1);
        pendingWrap_ = false;
    } else if (b == '\a') {
        ++bells;
    } else if (b < 0x20 || b == 0x7F) {
        ADD_FAILURE() << "control byte " << int{b} << " sent";
    } else if (b < 0x80 || bytesAreCharacters) {
        put(b);
    } else if (b >= 0xC2 && b <= 0xEF) {
        // C2 to DF start two bytes and E0 to EF three. Stray continuation bytes, C0, C1 and
        // four-byte characters end in the failure below.
        utf8Value_ = b & (b >= 0xE0 ? 0x0F : 0x1F);
        utf8Missing_ = b >= 0xE0 ? 2 : 1;
        state_ = State::Utf8;
    } else {
        ADD_FAILURE() << "byte " << int{b} << " cannot start a glyph";
    }
}

// The sequences the renderer lists, and no other.
void TestTerminal::control(const std::string& parameters, char final) {
    const std::string sequence = parameters + final;
    int first = 0;
    int second = 0;
    // Either no numbers or both: "5H" scans only one and falls through to the failure. On a 25 x
    // 80 screen "99;0H" is clamped to row 25, column 1.
    if (final == 'H' && (parameters.empty() || std::sscanf(parameters.c_str(), "%d;%d", &first, &second) == 2)) {
        cursorRow = parameters.empty() ? 1 : std::clamp(first, 1, rows());
        cursorColumn = parameters.empty() ? 1 : std::clamp(second, 1, columns_);
        pendingWrap_ = false;
    } else if (sequence == "2J") {
        // The cursor stays where it is; only the cells are blanked.
        for (auto& row : cells_) row.assign(static_cast<std::size_t>(columns_), U' ');
    } else if (sequence == "0m") {
    } else if (sequence == "?25l" || sequence == "?25h") {
        cursorVisible = final == 'h';
    } else if (sequence.size() == 3 && sequence[0] >= '0' && sequence[0] <= '6' && sequence.substr(1) == " q") {
        cursorShape = parameters[0] - '0';
    } else if (sequence == "6n") {
        // A cursor at row 3, column 7 is reported as ESC [3;7R.
        answers += "\x1b[" + std::to_string(cursorRow) + ';' + std::to_string(cursorColumn) + 'R';
    } else if (sequence == "K") {
        auto& row = cells_[static_cast<std::size_t>(cursorRow - 1)];
        // The cell under the cursor is cleared as well.
        std::fill(row.begin() + (cursorColumn - 1), row.end(), U' ');
    } else if (final == 'r' && (parameters.empty() || std::sscanf(parameters.c_str(), "%d;%d", &first, &second) == 2)) {
        // "5;20r" limits scrolling to rows 5 to 20, a bare "r" gives back the whole screen, and
        // both send the cursor home.
        regionSet = !parameters.empty();
        regionTop_ = regionSet ? first : 1;
        regionBottom_ = regionSet ? second : rows();
        cursorRow = 1;
        cursorColumn = 1;
        pendingWrap_ = false;
    } else {
        ADD_FAILURE() << "unknown sequence ESC [ " << sequence;
    }
}

// Writes a character at the cursor, wrapping first if the last column was written.
void TestTerminal::put(char32_t c) {
    // The wrap is put off until another character comes: on 80 columns the 80th leaves the cursor
    // at column 80, and the 81st lands in column 1 of the next row.
    if (pendingWrap_) {
        cursorColumn = 1;
        lineFeed();
    }
    cells_[static_cast<std::size_t>(cursorRow - 1)][static_cast<std::size_t>(cursorColumn - 1)] = c;
    if (cursorColumn == columns_) {
        pendingWrap_ = true;
    } else {
        ++cursorColumn;
    }
}

// One row down, or a scroll of the region at its bottom row.
void TestTerminal::lineFeed() {
    pendingWrap_ = false;
    // Below the region, a line feed on the screen's last row moves nothing.
    if (cursorRow == regionBottom_) {
        scrollRegionUp();
    } else if (cursorRow < rows()) {
        ++cursorRow;
    }
}

// Moves the region's rows up by one; a full-screen scroll keeps the top row.
void TestTerminal::scrollRegionUp() {
    const auto top = cells_.begin() + (regionTop_ - 1);
    const auto end = cells_.begin() + regionBottom_;
    if (regionTop_ == 1 && regionBottom_ == rows()) {
        // The top row must be saved before the rotation moves it to the bottom, where it is
        // blanked.
        scrolledOff.push_back(rowText(1));
    }
    // Rows A, B, C become B, C, A, and then the last is cleared.
    std::rotate(top, top + 1, end);
    (end - 1)->assign(static_cast<std::size_t>(columns_), U' ');
}

}  // namespace rectifier::test_support
