// Escape sequences sent to the terminal (CSI is ESC [):
//   CSI row ; column H        move the cursor
//   CSI H CSI 2 J             home and erase the screen (first frame, repaint, notice)
//   CSI 0 m                   default colours, the grid's only ones
//   CSI ? 25 l, CSI ? 25 h    hide, show the cursor
//   CSI 4 q, CSI 2 q          underline, block cursor
//   CSI n q                   at the end, the cursor style the terminal reported
//                             at start (0, its default, when it did not)
//   CSI top ; bottom r, CSI r set, reset the scrolling region
//   ESC 7, ESC 8              save, restore the cursor (around the reset of the
//                             region when the program faults)
// Control bytes: BS (the cursor a few columns back along its row), LF (scrolls the
// region; starts the row after the last frame), CR LF between the lines of the notice
// and after each row of the last frame written out in place of the notice, BEL. Every other byte is part of a glyph
// from the tables of the terminal's character set, so no byte of a cell ever reaches it raw. The queries at start,
// before the first frame, are terminal_probe.cpp's.

#include "platform/renderer.hpp"

#include <algorithm>
#include <utility>

#include "console/code_page_866.hpp"
#include "console/key.hpp"
#include "console/word_wrap.hpp"
#include "platform/terminal_probe.hpp"

namespace rectifier::platform {

namespace {

constexpr std::string_view hideCursorBytes = "\x1b[?25l";
constexpr std::string_view showCursorBytes = "\x1b[?25h";
constexpr std::string_view defaultColours = "\x1b[0m";
constexpr std::string_view eraseScreen = "\x1b[H\x1b[2J";
constexpr std::string_view resetRegion = "\x1b[r";
constexpr std::string_view underlineShape = "\x1b[4 q";
constexpr std::string_view blockShape = "\x1b[2 q";

// The names under which the renderer's changes are undone.
constexpr std::string_view cursorVisibilityChange = "cursor visibility";
constexpr std::string_view cursorShapeChange = "cursor shape";
constexpr std::string_view scrollingRegionChange = "scrolling region";

// The sequence that moves the cursor to a terminal row and column.
std::string cursorPosition(int row, int column) {
    return "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
}

// Whether two cells show the same glyph.
bool looksAlike(const Cell& a, const Cell& b) { return cp866Glyphs[a.code] == cp866Glyphs[b.code]; }

// The smallest terminal that shows the grid: every column, the text rows in view
// but one, and the bottom row.
constexpr TerminalSize smallestSize{screenHeight - 1, screenWidth};

// What a terminal too small for the grid shows instead: while the program runs, the
// keys wait; once it has ended, one key ends it.
std::string noticeText(TerminalSize size, bool ended) {
    const std::string sizes = std::to_string(smallestSize.columns) + " x " + std::to_string(smallestSize.rows) +
                              " (now " + std::to_string(size.columns) + " x " + std::to_string(size.rows) + ")";
    if (ended) {
        return "The program has ended and waits for a key: any key ends it. Enlarge the window to " + sizes +
               " to see its last screen";
    }
    return "Please enlarge the window to " + sizes + ": the program waits until then";
}

// The lowest grid row showing anything but blanks; 0 when the grid is blank.
int lastRowWithText(const ScreenGrid& grid) {
    for (int row = screenHeight; row >= 1; --row) {
        for (int column = 1; column <= screenWidth; ++column) {
            if (cp866Glyphs[grid.at(row, column).code] != U' ') {
                return row;
            }
        }
    }
    return 0;
}

}  // namespace

Renderer::Renderer(ByteSink sink, TerminalSize size, UndoLog& undo, TerminalCharacterSet characterSet)
    : sink_(std::move(sink)), size_(size), undo_(undo), characterSet_(std::move(characterSet)) {}

void Renderer::scrolled(int firstRow, int lastRow) {
    if (firstRow < 1 || lastRow > screenHeight || firstRow >= lastRow) {
        return;
    }
    if (!scrolls_.empty() && scrolls_.back().firstRow == firstRow && scrolls_.back().lastRow == lastRow) {
        scrolls_.back().count = std::min(scrolls_.back().count + 1, screenHeight);
    } else {
        scrolls_.push_back({firstRow, lastRow, 1});
    }
}

void Renderer::refresh(const ScreenGrid& grid, const CursorView& cursor) {
    grid_ = grid;
    cursor_ = cursor;
    framed_ = true;
    drawFrame();
}

void Renderer::bell() {
    constexpr char bellByte = static_cast<char>(bellCode);
    emit({&bellByte, 1});
}

void Renderer::programEnded() {
    ended_ = true;
    if (framed_ && tooSmall()) {
        noticeShownFor_.reset();
        drawFrame();
    }
}

void Renderer::redraw(TerminalSize size) {
    size_ = size;
    shownValid_ = false;
    noticeShownFor_.reset();
    terminalCursor_.reset();
    cursorShown_ = true;
    cursorShape_.reset();
    scrolls_.clear();
    if (framed_) {
        drawFrame();
    }
}

std::string_view Renderer::restoreWithoutFrame(int cursorStyle) {
    static const auto forEachStyle = [] {
        std::array<std::string, 7> bytes;
        for (std::size_t style = 0; style < bytes.size(); ++style) {
            bytes[style] =
                "\x1b"
                "7\x1b[r\x1b"
                "8\x1b[0m" +
                cursorStyleSequence(static_cast<int>(style)) + "\x1b[?25h\r\n";
        }
        return bytes;
    }();
    return forEachStyle.at(static_cast<std::size_t>(std::clamp(cursorStyle, 0, 6)));
}

void Renderer::leave() {
    if (!framed_) {
        return;
    }
    // Resetting the region homes the cursor, so it comes first, and nothing is
    // left for the undo to reset once the cursor has been placed.
    std::string out(resetRegion);
    undo_.forget(scrollingRegionChange);
    if (tooSmall()) {
        writeGridAsLines(out);
    } else {
        const int lastRow = showLastRowWithText();
        out += lastRow == 0 ? cursorPosition(1, 1) : cursorPosition(terminalRowOf(lastRow), 1) + '\n';
    }
    out += defaultColours;
    emit(out);
}

// In place of the notice, the rows of the last frame down to its last row that holds
// text, as lines the terminal wraps at its width and scrolls into its history.
void Renderer::writeGridAsLines(std::string& out) {
    out += eraseScreen;
    const int lastRow = lastRowWithText(grid_);
    for (int row = 1; row <= lastRow; ++row) {
        int end = screenWidth;
        while (end > 0 && cp866Glyphs[grid_.at(row, end).code] == U' ') --end;
        for (int column = 1; column <= end; ++column) out += characterSet_.encode(grid_.at(row, column).code);
        out += "\r\n";
    }
}

// Draws the last frame with its last row that holds text in view and the cursor
// hidden; returns that row, 0 when there is none. The cursor asked for is kept
// for a later redraw.
int Renderer::showLastRowWithText() {
    const int lastRow = lastRowWithText(grid_);
    const CursorView kept = cursor_;
    cursor_ = CursorView{false, kept.shape, std::max(lastRow, 1), 1};
    drawFrame();
    cursor_ = kept;
    return lastRow;
}

// Sends, in one write, what takes the terminal from what it shows to the last
// frame asked for; nothing when they already match.
void Renderer::drawFrame() {
    std::string body;
    movedWhileDrawing_ = false;
    const bool notice = tooSmall();
    if (notice) {
        drawNotice(body);
    } else {
        drawGrid(body);
    }
    std::string out;
    if (movedWhileDrawing_ && cursorShown_) {
        hideCursor(out);
    }
    out += body;
    if (!notice) {
        placeCursor(out);
    }
    emit(out);
}

// The grid's frame: a fresh screen when the terminal's content is unknown,
// then the scrolls, the rows in view and what changed in them.
void Renderer::drawGrid(std::string& body) {
    if (!shownValid_) {
        startAfresh(body);
    }
    applyScrolls(body);
    keepRowInView(cursor_.row);
    for (int row = 1; row <= shownRows(); ++row) {
        drawRowChanges(body, row);
    }
}

// Replaces whatever the terminal shows by the request to enlarge the window.
void Renderer::drawNotice(std::string& body) {
    scrolls_.clear();
    if (noticeShownFor_ == size_) {
        return;
    }
    body += defaultColours;
    body += eraseScreen;
    // A word longer than a line is left for the terminal to wrap.
    body += wrapAtSpaces(noticeText(size_, ended_), static_cast<std::size_t>(size_.columns), "\r\n");
    noticeShownFor_ = size_;
    shownValid_ = false;
    terminalCursor_.reset();
    movedWhileDrawing_ = true;
}

// Whether the terminal lacks the 80 columns or the 24 rows the grid needs.
bool Renderer::tooSmall() const { return size_.columns < smallestSize.columns || size_.rows < smallestSize.rows; }

// How many rows of the grid the terminal shows.
int Renderer::shownRows() const { return std::min(size_.rows, screenHeight); }

// A terminal of fewer than 25 rows keeps the bottom row (the function-key line) on its
// last row, and the text rows that hold the cursor above it.
bool Renderer::pinsBottomRow() const { return size_.rows < screenHeight; }

// How many terminal rows show the view of the text rows that moves with the cursor.
int Renderer::viewRows() const { return pinsBottomRow() ? shownRows() - 1 : shownRows(); }

int Renderer::gridRowAt(int terminalRow) const {
    return pinsBottomRow() && terminalRow == shownRows() ? screenHeight : terminalRow + viewTop_;
}

int Renderer::terminalRowOf(int gridRow) const {
    return pinsBottomRow() && gridRow == screenHeight ? shownRows() : gridRow - viewTop_;
}

// Erases the terminal; from here on it is known to show blanks.
void Renderer::startAfresh(std::string& body) {
    body += defaultColours;
    body += eraseScreen;
    for (Row& row : shown_) {
        row.fill(Cell{});
    }
    shownValid_ = true;
    noticeShownFor_.reset();
    scrolls_.clear();
    terminalCursor_ = Position{1, 1};
    movedWhileDrawing_ = true;
}

// Repeats the grid's scrolls on the terminal where the band is on it; what they
// cannot do (a band scrolled out entirely) is left to the row comparison.
void Renderer::applyScrolls(std::string& body) {
    for (const Scroll& scroll : scrolls_) {
        // Only the band's rows in the view are scrolled; the row comparison mends
        // a pinned bottom row that the band took along.
        const int top = std::max(1, scroll.firstRow - viewTop_);
        const int bottom = std::min(viewRows(), scroll.lastRow - viewTop_);
        const int height = bottom - top + 1;
        if (height >= 2 && scroll.count < height) {
            scrollBand(body, top, bottom, scroll.count);
        }
    }
    scrolls_.clear();
}

// Scrolls terminal rows top..bottom up by `count` rows inside a scrolling region.
void Renderer::scrollBand(std::string& body, int top, int bottom, int count) {
    body += "\x1b[" + std::to_string(top) + ';' + std::to_string(bottom) + 'r';
    undo_.record(scrollingRegionChange, [sink = sink_] { sink(resetRegion); });
    body += cursorPosition(bottom, 1);
    body.append(static_cast<std::size_t>(count), '\n');
    body += resetRegion;
    const auto first = shown_.begin() + (top - 1);
    const auto end = shown_.begin() + bottom;
    std::fill(std::shift_left(first, end, count), end, Row{});
    terminalCursor_.reset();
    movedWhileDrawing_ = true;
}

// Moves the rows shown on a short terminal as little as keeps `gridRow` on it; with
// the bottom row pinned, the bottom row itself keeps the last text rows in view.
void Renderer::keepRowInView(int gridRow) {
    const int lastViewed = pinsBottomRow() ? textAreaLastRow : screenHeight;
    const int row = std::clamp(gridRow, 1, lastViewed);
    const int rows = viewRows();
    if (row <= viewTop_) {
        viewTop_ = row - 1;
    } else if (row > viewTop_ + rows) {
        viewTop_ = row - rows;
    }
    viewTop_ = std::clamp(viewTop_, 0, lastViewed - rows);
}

// Draws the cells of one terminal row that differ from what it shows.
void Renderer::drawRowChanges(std::string& body, int terminalRow) {
    Row& shown = shown_[static_cast<std::size_t>(terminalRow - 1)];
    for (int column = 1; column <= screenWidth; ++column) {
        const Cell& cell = grid_.at(gridRowAt(terminalRow), column);
        Cell& old = shown[static_cast<std::size_t>(column - 1)];
        if (looksAlike(cell, old)) {
            continue;
        }
        moveTo(body, {terminalRow, column});
        body += characterSet_.encode(cell.code);
        old = cell;
        // After the last column the terminal waits to wrap: its position is unsure.
        terminalCursor_ =
            column < screenWidth ? std::optional<Position>(Position{terminalRow, column + 1}) : std::nullopt;
    }
}

// Brings the terminal's cursor to `target`, by the shortest means it knows.
void Renderer::moveTo(std::string& body, Position target) {
    if (terminalCursor_ == target) {
        return;
    }
    if (!rewriteUpTo(body, target) && !backUpTo(body, target)) {
        body += cursorPosition(target.row, target.column);
        movedWhileDrawing_ = true;
    }
    terminalCursor_ = target;
}

// Reaches `target`, a few columns on along the cursor's row, by writing again
// the glyphs the terminal already shows there, when that is shorter than a move.
bool Renderer::rewriteUpTo(std::string& body, Position target) {
    constexpr int shortestMove = 6;  // ESC [ r ; c H
    if (!terminalCursor_ || terminalCursor_->row != target.row || target.column <= terminalCursor_->column ||
        target.column - terminalCursor_->column >= shortestMove) {
        return false;
    }
    const Row& row = shown_[static_cast<std::size_t>(target.row - 1)];
    std::string glyphs;
    for (int column = terminalCursor_->column; column < target.column; ++column) {
        glyphs += characterSet_.encode(row[static_cast<std::size_t>(column - 1)].code);
    }
    if (glyphs.size() >= cursorPosition(target.row, target.column).size()) {
        return false;
    }
    body += glyphs;
    return true;
}

// Reaches `target`, a few columns back along the cursor's row, with backspaces when
// they are shorter than a move: a Backspace or Left in a reply costs a byte or three.
bool Renderer::backUpTo(std::string& body, Position target) {
    if (!terminalCursor_ || terminalCursor_->row != target.row || target.column >= terminalCursor_->column) {
        return false;
    }
    const auto steps = static_cast<std::size_t>(terminalCursor_->column - target.column);
    if (steps >= cursorPosition(target.row, target.column).size()) {
        return false;
    }
    body.append(steps, '\b');
    return true;
}

// Ends a frame with the cursor where the console has it, in its shape, or hidden.
void Renderer::placeCursor(std::string& out) {
    if (!cursor_.visible) {
        if (cursorShown_) {
            hideCursor(out);
        }
        return;
    }
    const int row = terminalRowOf(std::clamp(cursor_.row, 1, screenHeight));
    moveTo(out, {row, std::clamp(cursor_.column, 1, screenWidth)});
    showCursor(out, cursor_.shape);
}

// Hides the cursor; its undo shows it again.
void Renderer::hideCursor(std::string& out) {
    out += hideCursorBytes;
    cursorShown_ = false;
    undo_.record(cursorVisibilityChange, [sink = sink_] { sink(showCursorBytes); });
}

// Shows the cursor in `shape`; the undo of a shape is the terminal's default.
void Renderer::showCursor(std::string& out, CursorShape shape) {
    if (cursorShape_ != shape) {
        out += shape == CursorShape::Underline ? underlineShape : blockShape;
        cursorShape_ = shape;
        undo_.record(cursorShapeChange,
                     [sink = sink_, style = cursorStyleAtStart_] { sink(cursorStyleSequence(*style)); });
    }
    if (!cursorShown_) {
        out += showCursorBytes;
        cursorShown_ = true;
    }
}

// One write to the terminal, none for nothing.
void Renderer::emit(std::string_view bytes) {
    if (!bytes.empty()) {
        sink_(bytes);
    }
}

}  // namespace rectifier::platform
