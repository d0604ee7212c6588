#pragma once
// Draws the console's 80 x 25 grid on a terminal at its top left, sending only
// what changed since the last frame. It writes to an injected byte sink and is
// told the terminal's size by its caller, so it needs no terminal to test. The
// escape sequences it emits are listed at the top of renderer.cpp.
//
// A terminal of 24 rows keeps the bottom row (row 25, the function-key line) on its
// last row and shows above it the 23 text rows that hold the row of the CursorView
// (the cursor's row, or the print position while the cursor is hidden). A terminal
// narrower than 80 columns or shorter than 24 rows shows a notice asking for a
// larger window instead; the keys wait meanwhile (showsNotice).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/devices.hpp"
#include "console/screen_grid.hpp"
#include "platform/character_set.hpp"
#include "platform/undo_log.hpp"

namespace rectifier::platform {

struct TerminalSize {
    int rows = screenHeight;
    int columns = screenWidth;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// Where the renderer's bytes go; each call is one write to the terminal.
using ByteSink = std::function<void(std::string_view)>;

class Renderer final : public Display {
public:
    // `undo` receives the undo of every terminal setting the renderer changes
    // (cursor visibility and shape, scrolling region); cells are shown in
    // `characterSet`, the terminal's.
    Renderer(ByteSink sink, TerminalSize size, UndoLog& undo,
             TerminalCharacterSet characterSet = TerminalCharacterSet::utf8());

    void scrolled(int firstRow, int lastRow) override;
    void refresh(const ScreenGrid& grid, const CursorView& cursor) override;
    void bell() override;

    // The terminal changed size or was handed back after a stop: forgets what it
    // shows and draws the last frame again in full.
    void redraw(TerminalSize size);
    // Leaves the last frame on the terminal, its cursor at the start of the row
    // below the last row that holds text, in the default colours. In place of the
    // notice, the frame's rows are written out as lines.
    void leave();
    // The bytes that give the terminal back where the renderer cannot be asked (the
    // program faulted): the scrolling region reset with the cursor kept in place,
    // the default colours, cursor style `cursorStyle` (the DECSCUSR number, 0 the
    // terminal's default), the cursor shown, a new line. In static storage, so that
    // they can be prepared before they are needed.
    static std::string_view restoreWithoutFrame(int cursorStyle = 0);
    // The cursor style (0 to 6) the terminal reported at start: the undo of a cursor
    // shape sets it again, instead of the terminal's default. The report may come
    // after the first frames, so the undo reads it when it runs.
    void restoreCursorStyle(int style) { *cursorStyleAtStart_ = style; }
    // The program has ended and waits for a key: from now on the notice of a terminal
    // too small for the grid says so, at once if it shows the notice now.
    void programEnded();
    // Whether the terminal is too small for the grid and shows the notice instead:
    // nothing typed should be acted on, since nothing of it could be seen.
    bool showsNotice() const { return tooSmall(); }

private:
    struct Position {
        int row;  // terminal coordinates
        int column;
        friend bool operator==(const Position&, const Position&) = default;
    };
    struct Scroll {
        int firstRow;  // grid rows, as the hint gave them
        int lastRow;
        int count;
    };
    using Row = std::array<Cell, screenWidth>;

    int showLastRowWithText();
    void drawFrame();
    void drawGrid(std::string& body);
    void drawNotice(std::string& body);
    void writeGridAsLines(std::string& out);
    bool tooSmall() const;
    int shownRows() const;
    bool pinsBottomRow() const;
    int viewRows() const;
    int gridRowAt(int terminalRow) const;
    int terminalRowOf(int gridRow) const;
    void startAfresh(std::string& body);
    void applyScrolls(std::string& body);
    void scrollBand(std::string& body, int top, int bottom, int count);
    void keepRowInView(int gridRow);
    void drawRowChanges(std::string& body, int terminalRow);
    void moveTo(std::string& body, Position target);
    bool rewriteUpTo(std::string& body, Position target);
    bool backUpTo(std::string& body, Position target);
    void placeCursor(std::string& out);
    void hideCursor(std::string& out);
    void showCursor(std::string& out, CursorShape shape);
    void emit(std::string_view bytes);

    ByteSink sink_;
    TerminalSize size_;
    UndoLog& undo_;
    TerminalCharacterSet characterSet_;

    ScreenGrid grid_;  // the last frame asked for
    CursorView cursor_;
    bool framed_ = false;  // a frame has been asked for

    std::array<Row, screenHeight> shown_{};  // what each terminal row shows
    bool shownValid_ = false;                // false: the terminal's content is unknown
    std::optional<TerminalSize> noticeShownFor_;
    int viewTop_ = 0;                         // terminal row t shows grid row t + viewTop_ (but a
                                              // pinned bottom row)
    std::optional<Position> terminalCursor_;  // unknown after a wrap or a scroll
    bool cursorShown_ = true;                 // as the terminal was found
    std::optional<CursorShape> cursorShape_;
    bool movedWhileDrawing_ = false;
    bool ended_ = false;  // the notice says that the program has ended
    std::shared_ptr<int> cursorStyleAtStart_ = std::make_shared<int>(0);
    std::vector<Scroll> scrolls_;
};

}  // namespace rectifier::platform
