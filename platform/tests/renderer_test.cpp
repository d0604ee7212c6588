#include "platform/renderer.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "console/code_page_866.hpp"
#include "testing/test_terminal.hpp"

namespace rectifier::platform {
namespace {

using test_support::TestTerminal;

// Rows come first, then columns. With 25 rows the whole grid fits, so terminal rows and grid rows
// have the same numbers.
constexpr TerminalSize fullSize{25, 80};

// The UTF-8 bytes of the glyph that shows code page 866 byte `code`.
std::string_view glyphBytes(std::uint8_t code) {
    // Static, so a returned view that points into the set stays valid after the call.
    static const TerminalCharacterSet utf8 = TerminalCharacterSet::utf8();
    return utf8.encode(code);
}

// Row `row` of the grid as the terminal should show it.
std::string shown(const ScreenGrid& grid, int row) {
    // Holds 80 glyphs but often more than 80 bytes, since a UTF-8 glyph may take two or three. Its
    // size() is not a column count.
    std::string text;
    for (int column = 1; column <= screenWidth; ++column) text += glyphBytes(grid.at(row, column).code);
    return text;
}

// Whether terminal rows 1..rows show grid rows viewTop + 1 .. viewTop + rows.
bool showsGrid(const TestTerminal& terminal, const ScreenGrid& grid, int viewTop, int rows) {
    for (int row = 1; row <= rows; ++row) {
        const std::string expected = shown(grid, row + viewTop);
        // Compares only the start of the row, so the extra columns of a terminal wider than the
        // grid are ignored.
        if (terminal.rowText(row).substr(0, expected.size()) != expected) return false;
    }
    return true;
}

class RendererTest : public ::testing::Test {
protected:
    // A renderer for a terminal of `size`; what it writes is kept write by write.
    Renderer& start(TerminalSize size = fullSize) {
        // emplace() destroys an earlier renderer, so a test may call start() again with another
        // size. The bytes are copied into strings, since the view need not outlive the callback.
        renderer.emplace([this](std::string_view bytes) { writes.emplace_back(bytes); }, size, undo);
        return *renderer;
    }
    // The text is in code page 866, one byte for each cell, not UTF-8: Я is written "\x9F". What
    // passes column 80 is dropped and does not wrap.
    void put(int row, int column, std::string_view text) {
        for (const char c : text) {
            if (column > screenWidth) break;
            grid.at(row, column++).code = static_cast<std::uint8_t>(c);
        }
    }
    // Refreshes and returns what that one frame wrote.
    std::string frame(const CursorView& cursor = {}) {
        // Needs start() first, since the optional is empty until then. Output from earlier calls
        // is discarded, so it cannot mix with this frame's.
        writes.clear();
        renderer->refresh(grid, cursor);
        return allWrites();
    }
    std::string allWrites() const {
        std::string bytes;
        for (const auto& write : writes) bytes += write;
        return bytes;
    }

    // Members are destroyed in reverse order, so the renderer goes before `undo` and before this
    // list, to which its callback appends.
    std::vector<std::string> writes;
    UndoLog undo;
    std::optional<Renderer> renderer;
    ScreenGrid grid;
};

TEST_F(RendererTest, FirstFrameErasesTheScreenAndDrawsOnlyTheTextInOneWrite) {
    start();
    put(1, 1, "AB");
    put(3, 5, "\x9F");  // Я
    // Hide the cursor, reset the attributes, go home, erase, then draw. The erase has already
    // blanked the screen, so blank cells are skipped with a move instead of being sent.
    EXPECT_EQ(frame(), "\x1b[?25l\x1b[0m\x1b[H\x1b[2JAB\x1b[3;5H\xD0\xAF");
    EXPECT_EQ(writes.size(), 1u);
}

TEST_F(RendererTest, OneChangedCellCostsAMoveAndItsGlyph) {
    start();
    put(1, 1, "text");
    frame();
    put(10, 20, "X");
    // The first frame left the cursor hidden, so it need not be hidden again before the move.
    EXPECT_EQ(frame(), "\x1b[10;20HX");
}

TEST_F(RendererTest, TypingAtTheCursorCostsOnlyTheGlyph) {
    start();
    put(5, 1, "? ");
    EXPECT_EQ(frame({true, CursorShape::Underline, 5, 3}), "\x1b[?25l\x1b[0m\x1b[H\x1b[2J\x1b[5;1H? \x1b[4 q\x1b[?25h");
    put(5, 3, "1");
    EXPECT_EQ(frame({true, CursorShape::Underline, 5, 4}), "1");
    put(5, 4, "2");
    EXPECT_EQ(frame({true, CursorShape::Underline, 5, 5}), "2");
}

TEST_F(RendererTest, ABackspaceAtTheEndCostsTwoStepsBackAndTheBlank) {
    start();
    put(5, 1, "? 12");
    frame({true, CursorShape::Underline, 5, 5});
    put(5, 4, " ");
    // From column 5, \b goes to 4, the blank erases the 2 and advances to 5, and the second \b
    // returns to 4.
    EXPECT_EQ(frame({true, CursorShape::Underline, 5, 4}), "\b \b");
}

TEST_F(RendererTest, AnUnchangedFrameWritesNothing) {
    start();
    put(2, 2, "same");
    const CursorView cursor{true, CursorShape::Block, 2, 6};
    frame(cursor);
    EXPECT_EQ(frame(cursor), "");
    // The empty string above could also come from a write of no bytes; this rules out the call
    // itself.
    EXPECT_TRUE(writes.empty());
}

TEST_F(RendererTest, MovingTheVisibleCursorOnlyMovesIt) {
    start();
    frame({true, CursorShape::Underline, 5, 9});
    EXPECT_EQ(frame({true, CursorShape::Underline, 5, 8}), "\b") << "a backspace is shorter";
    // Seven backspaces would be needed from column 8 to 1, against six bytes for the absolute
    // move.
    EXPECT_EQ(frame({true, CursorShape::Underline, 5, 1}), "\x1b[5;1H") << "a move is shorter";
    EXPECT_EQ(frame({true, CursorShape::Underline, 5, 8}), "\x1b[5;8H");
    EXPECT_EQ(frame({true, CursorShape::Block, 5, 8}), "\x1b[2 q");
    EXPECT_EQ(frame({false, CursorShape::Block, 5, 8}), "\x1b[?25l");
}

TEST_F(RendererTest, ChangesAwayFromTheCursorAreDrawnWithTheCursorHidden) {
    start();
    frame({true, CursorShape::Underline, 5, 1});
    put(7, 1, "Z");
    // Left visible, the cursor would be seen jumping to row 7 and back.
    EXPECT_EQ(frame({true, CursorShape::Underline, 5, 1}), "\x1b[?25l\x1b[7;1HZ\x1b[5;1H\x1b[?25h");
}

TEST_F(RendererTest, AfterTheLastColumnTheCursorIsPlacedExplicitly) {
    start();
    frame({true, CursorShape::Underline, 5, 1});
    put(5, 80, "x");
    // After a glyph in column 80 a terminal may hold the cursor there with a wrap pending, so
    // steps relative to it are unreliable and an absolute move is expected.
    EXPECT_EQ(frame({true, CursorShape::Underline, 5, 1}), "\x1b[?25l\x1b[5;80Hx\x1b[5;1H\x1b[?25h");
}

TEST_F(RendererTest, ACellHoldingEscapeShowsTheArrowNotTheByte) {
    start();
    put(2, 1, "y");
    frame();
    grid.at(1, 1).code = 0x1B;
    // Sent as it is, 0x1B would start a control sequence on the terminal.
    EXPECT_EQ(frame(), "\x1b[1;1H\xE2\x86\x90");  // ←
}

TEST_F(RendererTest, EveryByteOfTheGridReachesTheScreenAsItsGlyph) {
    start();
    for (int code = 0; code < 256; ++code) {
        // Fills row after row of 80: code 255 lands in row 4, column 16.
        grid.at(1 + code / 80, 1 + code % 80).code = static_cast<std::uint8_t>(code);
    }
    TestTerminal terminal(25, 80);
    terminal.feed(frame());
    EXPECT_TRUE(showsGrid(terminal, grid, 0, 25));
}

struct ScrollCase {
    int lastRow;
    int count;
    std::string expected;
};

class RendererScrollTest : public RendererTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(RendererScrollTest, AScrollUsesTheScrollingRegion) {
    const ScrollCase& scroll = GetParam();
    start();
    // Each row gets different text, so a row left unscrolled or moved too far shows up in the
    // comparison.
    for (int row = 1; row <= scroll.lastRow; ++row) put(row, 1, "row " + std::to_string(row));
    TestTerminal terminal(25, 80);
    terminal.feed(frame());
    // The grid and the renderer are told of each scroll in step; the frame then has to merge them,
    // so three scrolls set the region once and send three line feeds.
    for (int i = 0; i < scroll.count; ++i) {
        grid.scrollUp(1, scroll.lastRow);
        renderer->scrolled(1, scroll.lastRow);
    }
    const std::string bytes = frame();
    EXPECT_EQ(bytes, scroll.expected);
    terminal.feed(bytes);
    EXPECT_TRUE(showsGrid(terminal, grid, 0, 25));
    // A region left set would confine later scrolling to those rows.
    EXPECT_FALSE(terminal.regionSet);
}

INSTANTIATE_TEST_SUITE_P(Bands, RendererScrollTest,
                         ::testing::Values(ScrollCase{24, 1, "\x1b[1;24r\x1b[24;1H\n\x1b[r"},
                                           ScrollCase{24, 3, "\x1b[1;24r\x1b[24;1H\n\n\n\x1b[r"},
                                           ScrollCase{25, 1, "\x1b[1;25r\x1b[25;1H\n\x1b[r"}));

TEST_F(RendererTest, NewTextAfterAScrollIsDrawnBelowIt) {
    start();
    put(24, 1, "old");
    frame();
    grid.scrollUp(1, 24);
    renderer->scrolled(1, 24);
    put(24, 1, "new");
    // Resetting the region also sends the cursor home, so the move to row 24 is needed although
    // the line feed was sent there.
    EXPECT_EQ(frame(), "\x1b[1;24r\x1b[24;1H\n\x1b[r\x1b[24;1Hnew");
}

// On 24 rows: terminal rows 1 to 23 show the text rows around the cursor, row 24
// always shows the bottom row.
TEST_F(RendererTest, ATerminalOfTwentyFourRowsKeepsTheBottomRowOnItsLastRow) {
    start({24, 80});
    for (int row = 1; row <= 25; ++row) put(row, 1, "row " + std::to_string(row));
    TestTerminal terminal(24, 80);
    // `viewTop` is the number of grid rows hidden above the view: with 1, terminal rows 1 to 23
    // show grid rows 2 to 24.
    const auto expectView = [this, &terminal](int viewTop) {
        EXPECT_TRUE(showsGrid(terminal, grid, viewTop, 23)) << "rows from " << viewTop + 1;
        EXPECT_EQ(terminal.rowText(24), shown(grid, 25));
    };
    // Grid row 24 fits among 23 text rows only if one row is hidden, and so appears on terminal
    // row 24 - 1 = 23.
    terminal.feed(frame({true, CursorShape::Underline, 24, 3}));
    expectView(1);
    EXPECT_EQ(terminal.cursorRow, 23);
    EXPECT_EQ(terminal.cursorColumn, 3);

    terminal.feed(frame({true, CursorShape::Underline, 10, 1}));  // still in view: no shift
    expectView(1);
    EXPECT_EQ(terminal.cursorRow, 9);

    // The view follows the cursor's row even while the cursor is invisible.
    terminal.feed(frame({false, CursorShape::Underline, 1, 1}));  // the print position
    expectView(0);

    // Row 25 has its fixed place on terminal row 24, while the text rows return to the view that
    // ends with grid row 24.
    terminal.feed(frame({true, CursorShape::Underline, 25, 5}));  // a report on the bottom row
    expectView(1);
    EXPECT_EQ(terminal.cursorRow, 24);

    // A line end on row 24 scrolls the text rows; the bottom row stays.
    grid.scrollUp(1, 24);
    renderer->scrolled(1, 24);
    put(24, 1, "row 26");
    terminal.feed(frame({true, CursorShape::Underline, 24, 7}));
    expectView(1);
    EXPECT_EQ(terminal.rowText(23).substr(0, 6), "row 26");
    EXPECT_EQ(terminal.cursorRow, 23);
}

TEST_F(RendererTest, ATooSmallTerminalShowsANoticeUntilItGrows) {
    start({20, 60});
    put(1, 1, "grid text");
    TestTerminal terminal(20, 60);
    terminal.feed(frame());
    // Names columns before rows, unlike TerminalSize. The line has 55 characters, and " program"
    // would bring it to 63, so it breaks between words at width 60.
    const std::string firstLine = "Please enlarge the window to 80 x 24 (now 60 x 20): the";
    EXPECT_EQ(terminal.rowText(1), firstLine + std::string(60 - firstLine.size(), ' '));
    EXPECT_EQ(terminal.rowText(2).substr(0, 25), "program waits until then ");
    EXPECT_EQ(frame(), "");

    writes.clear();
    // redraw() is given only a size, so the text must come from the grid of the last refresh(),
    // even though the notice was shown in its place.
    renderer->redraw({25, 80});
    terminal.resize(25, 80);
    terminal.feed(allWrites());
    EXPECT_EQ(terminal.rowText(1).substr(0, 10), "grid text ");
    EXPECT_EQ(terminal.rowText(2), std::string(80, ' '));
}

TEST_F(RendererTest, OnlyTheWidthAndTwentyFourRowsAreNeeded) {
    // Each size falls short by a single row or a single column.
    for (const TerminalSize size : {TerminalSize{23, 80}, TerminalSize{30, 79}}) {
        start(size);
        EXPECT_NE(frame().find("Please enlarge"), std::string::npos);
    }
    start({24, 80});
    EXPECT_EQ(frame().find("Please enlarge"), std::string::npos);
}

TEST_F(RendererTest, ARedrawRepaintsEverything) {
    start();
    put(3, 3, "kept");
    TestTerminal terminal(25, 80);
    terminal.feed(frame({true, CursorShape::Block, 3, 7}));
    writes.clear();
    renderer->redraw({30, 100});
    terminal.resize(30, 100);
    terminal.feed(allWrites());
    EXPECT_EQ(terminal.rowText(3).substr(0, 8), "  kept  ");
    EXPECT_EQ(terminal.rowText(1), std::string(100, ' '));
    EXPECT_EQ(terminal.cursorRow, 3);
    EXPECT_EQ(terminal.cursorColumn, 7);
    EXPECT_TRUE(terminal.cursorVisible);
    EXPECT_EQ(terminal.cursorShape, 2);
}

// The cursor style the terminal reported at start is the one given back, by the
// undo and by the bytes a fault writes.
TEST_F(RendererTest, TheCursorStyleFoundAtStartIsTheOneRestored) {
    start();
    renderer->restoreCursorStyle(5);
    TestTerminal terminal(25, 80);
    terminal.feed(frame({true, CursorShape::Underline, 1, 1}));
    writes.clear();
    undo.undoAll();
    terminal.feed(allWrites());
    EXPECT_EQ(terminal.cursorShape, 5);
    terminal.feed(Renderer::restoreWithoutFrame(3));
    EXPECT_EQ(terminal.cursorShape, 3);
    EXPECT_EQ(Renderer::restoreWithoutFrame(),
              "\x1b"
              "7\x1b[r\x1b"
              "8\x1b[0m\x1b[0 q\x1b[?25h\r\n");
}

TEST_F(RendererTest, TheUndoShowsTheCursorAndResetsShapeAndRegionOnce) {
    start();
    put(24, 1, "x");
    TestTerminal terminal(25, 80);
    terminal.feed(frame({true, CursorShape::Block, 1, 1}));
    grid.scrollUp(1, 24);
    renderer->scrolled(1, 24);
    terminal.feed(frame());
    EXPECT_FALSE(terminal.cursorVisible);

    writes.clear();
    undo.undoAll();
    // Compares the list of separate writes, so the order of the three steps is fixed as well as
    // their bytes.
    EXPECT_EQ(writes, (std::vector<std::string>{"\x1b[r", "\x1b[0 q", "\x1b[?25h"}));
    terminal.feed(allWrites());
    EXPECT_TRUE(terminal.cursorVisible);
    EXPECT_EQ(terminal.cursorShape, 0);
    writes.clear();
    // Undoing empties the log; a second call must not write the sequences again.
    undo.undoAll();
    EXPECT_TRUE(writes.empty());
}

struct LeaveCase {
    int textRow;  // 0: none but the first row
    bool scrolled;
    int cursorRow;
    int cursorColumn;
    // Rows pushed off the top of the terminal, into its history, to make room for the cursor below
    // the text.
    std::size_t rowsScrolledOff;
};

class RendererLeaveTest : public RendererTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(RendererLeaveTest, LeavesTheCursorAtTheStartOfTheRowBelowTheText) {
    const LeaveCase& leave = GetParam();
    start();
    if (leave.textRow > 0) put(leave.textRow, 10, "last");
    put(1, 1, "first");
    TestTerminal terminal(25, 80);
    terminal.feed(frame({true, CursorShape::Underline, 2, 2}));
    if (leave.scrolled) {
        grid.scrollUp(1, 24);
        renderer->scrolled(1, 24);
        terminal.feed(frame({true, CursorShape::Underline, 2, 2}));
    }
    writes.clear();
    renderer->leave();
    // The position is checked only after both calls, so the undo must not disturb the place that
    // leave() chose.
    undo.undoAll();
    terminal.feed(allWrites());
    EXPECT_EQ(terminal.cursorRow, leave.cursorRow);
    EXPECT_EQ(terminal.cursorColumn, leave.cursorColumn);
    EXPECT_EQ(terminal.scrolledOff.size(), leave.rowsScrolledOff);
    EXPECT_TRUE(terminal.cursorVisible);
}

// Text on rows 1 and 3 leaves the cursor on row 4. After a scroll "last" stands on row 2 and
// "first" is gone, hence row 3. Text on row 25 has no row below it, so the screen scrolls by one
// and the cursor ends on row 25.
INSTANTIATE_TEST_SUITE_P(Rows, RendererLeaveTest,
                         ::testing::Values(LeaveCase{0, false, 2, 1, 0}, LeaveCase{3, false, 4, 1, 0},
                                           LeaveCase{3, true, 3, 1, 0}, LeaveCase{25, false, 25, 1, 1}));

TEST_F(RendererTest, AfterLeavingForAStopTheRedrawShowsTheCursorAgain) {
    start();
    put(3, 1, "? 12");
    TestTerminal terminal(25, 80);
    terminal.feed(frame({true, CursorShape::Underline, 3, 5}));
    renderer->leave();
    undo.undoAll();
    writes.clear();
    // The undo log has been used up by now, yet the cursor must reappear where the last frame had
    // it, at row 3, column 5.
    renderer->redraw(fullSize);
    terminal.feed(allWrites());
    EXPECT_TRUE(terminal.cursorVisible);
    EXPECT_EQ(terminal.cursorRow, 3);
    EXPECT_EQ(terminal.cursorColumn, 5);
}

// Ending while the window is too small leaves the grid's text, wrapped at the width,
// with the rows that do not fit in the terminal's history, and the notice gone.
TEST_F(RendererTest, LeavingTheNoticeWritesTheGridsRowsInItsPlace) {
    start({20, 40});
    for (int row = 1; row <= 22; ++row) put(row, 1, "row " + std::to_string(row));
    grid.at(3, 39).code = 0x8F;  // П
    grid.at(3, 42).code = 0x8B;  // Л
    TestTerminal terminal(20, 40);
    terminal.feed(frame());
    writes.clear();
    renderer->leave();
    terminal.feed(allWrites());
    std::vector<std::string> lines = terminal.scrolledOff;
    for (int row = 1; row < terminal.cursorRow; ++row) lines.push_back(terminal.rowText(row));
    std::vector<std::string> expected;
    for (int row = 1; row <= 22; ++row)
        expected.push_back(("row " + std::to_string(row) + std::string(40, ' ')).substr(0, 40));
    expected[2].replace(38, 1, "П");
    expected.insert(expected.begin() + 3, " Л" + std::string(38, ' '));  // row 3 wraps
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(terminal.cursorColumn, 1);
    EXPECT_EQ(terminal.rowText(terminal.cursorRow), std::string(40, ' '));
}

// Random frames, scrolls, viewports and sizes: the terminal always ends up
// showing the grid (through the viewport that holds the cursor row) and the cursor.
TEST_F(RendererTest, TheTerminalAlwaysShowsTheLastFrame) {
    std::mt19937 random(20240611);
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const std::array<TerminalSize, 3> sizes{fullSize, TerminalSize{24, 80}, TerminalSize{30, 90}};
    TerminalSize size = fullSize;
    start(size);
    TestTerminal terminal(size.rows, size.columns);
    for (int step = 0; step < 400; ++step) {
        const int action = pick(0, 9);
        if (action <= 4) {
            put(pick(1, 25), pick(1, 80),
                std::string(static_cast<std::size_t>(pick(1, 12)), static_cast<char>(pick(0, 255))));
        } else if (action <= 6) {
            const int lastRow = pick(0, 3) == 0 ? 25 : 24;
            for (int i = pick(1, 3); i > 0; --i) {
                grid.scrollUp(1, lastRow);
                renderer->scrolled(1, lastRow);
            }
        } else if (action == 7 && pick(0, 3) == 0) {
            size = sizes[static_cast<std::size_t>(pick(0, 2))];
            writes.clear();
            renderer->redraw(size);
            terminal.resize(size.rows, size.columns);
            terminal.feed(allWrites());
        }
        const CursorView cursor{pick(0, 1) == 1, pick(0, 1) == 1 ? CursorShape::Block : CursorShape::Underline,
                                pick(1, 25), pick(1, 80)};
        terminal.feed(frame(cursor));
        // The views that hold the cursor row: all 25 rows, or on 24 rows 23 text rows
        // above the bottom row.
        const bool pinned = size.rows < 25;
        const int rows = pinned ? 23 : 25;
        const int viewedRow = pinned ? std::min(cursor.row, 24) : cursor.row;
        int viewTop = std::max(0, viewedRow - rows);
        while (viewTop < viewedRow && !showsGrid(terminal, grid, viewTop, rows)) ++viewTop;
        ASSERT_TRUE(viewTop < viewedRow) << "step " << step;
        if (pinned) {
            ASSERT_EQ(terminal.rowText(24), shown(grid, 25)) << step;
        }
        ASSERT_EQ(terminal.cursorVisible, cursor.visible) << step;
        if (cursor.visible) {
            ASSERT_EQ(terminal.cursorRow, pinned && cursor.row == 25 ? 24 : cursor.row - viewTop) << step;
            ASSERT_EQ(terminal.cursorColumn, cursor.column) << step;
            ASSERT_EQ(terminal.cursorShape, cursor.shape == CursorShape::Block ? 2 : 4) << step;
        }
    }
}

}  // namespace
}  // namespace rectifier::platform
