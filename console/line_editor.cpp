#include "console/line_editor.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "console/screen.hpp"
#include "console/termination.hpp"

namespace rectifier {

namespace {

constexpr auto tabWidth = static_cast<std::size_t>(tabStopWidth);

enum class Action : unsigned char {
    Type,
    Finish,
    DeleteBefore,
    DeleteAt,
    Left,
    Right,
    Home,
    End,
    WordLeft,
    WordRight,
    DeleteToEnd,
    Clear,
    Tab,
    ToggleInsert,
    ToggleFunctionKeyLine,
    Break,
    LineFeed,  // Ctrl-J, Ctrl-Enter: ignored, but insert mode goes off
    Ignore,
    Refuse,
};

// The meaning of each character code below 32 (Ctrl-@ to Ctrl-_).
// clang-format off
constexpr std::array<Action, 32> controlCodeActions = {
    Action::Refuse,        Action::Type,      Action::WordLeft,     Action::Break,      //  0 ^A ^B ^C
    Action::Type,          Action::DeleteToEnd, Action::WordRight,  Action::Refuse,     // ^D ^E ^F ^G
    Action::DeleteBefore,  Action::Tab,       Action::LineFeed,     Action::Home,       // ^H ^I ^J ^K
    Action::Refuse,        Action::Finish,    Action::End,          Action::Type,       // ^L ^M ^N ^O
    Action::Type,          Action::Type,      Action::ToggleInsert, Action::Type,       // ^P ^Q ^R ^S
    Action::ToggleFunctionKeyLine, Action::Clear, Action::Type,     Action::Type,       // ^T ^U ^V ^W
    Action::Type,          Action::Type,      Action::Type,         Action::Clear,      // ^X ^Y ^Z Esc
    Action::Right,         Action::Left,      Action::Refuse,       Action::Refuse,     // ^\ ^] ^^ ^_
};
// clang-format on

// The action of a key: character codes by the table, named keys by their name.
Action actionOf(Key key) {
    switch (key.name) {
        case KeyName::Character:
            if (key.code < controlCodeActions.size()) return controlCodeActions[key.code];
            return key.code == deleteCode ? Action::Refuse : Action::Type;
        case KeyName::Left: return Action::Left;
        case KeyName::Right: return Action::Right;
        case KeyName::Home: return Action::Home;
        case KeyName::End: return Action::End;
        case KeyName::Insert: return Action::ToggleInsert;
        case KeyName::Delete: return Action::DeleteAt;
        case KeyName::CtrlLeft: return Action::WordLeft;
        case KeyName::CtrlRight: return Action::WordRight;
        case KeyName::CtrlEnd: return Action::DeleteToEnd;
        case KeyName::CtrlEnter: return Action::LineFeed;
        case KeyName::CtrlBreak: return Action::Break;
        case KeyName::Function: return Action::Ignore;
        case KeyName::Up:
        case KeyName::Down:
        case KeyName::PageUp:
        case KeyName::PageDown:
        case KeyName::CtrlHome:
        case KeyName::ShiftTab:
        case KeyName::Other: return Action::Refuse;
    }
    return Action::Refuse;
}

// The keys that move, end or clear the reply, which switch insert mode off.
bool endsInsertMode(Action action) {
    switch (action) {
        case Action::Finish:
        case Action::Left:
        case Action::Right:
        case Action::Home:
        case Action::End:
        case Action::WordLeft:
        case Action::WordRight:
        case Action::DeleteToEnd:
        case Action::Clear:
        case Action::LineFeed:
        case Action::Break: return true;
        default: return false;
    }
}

bool isWordCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Puts `code` at the cursor, replacing or inserting by insert mode, and moves the
// cursor on; false, with the reply unchanged, when it would pass the length limit.
bool typeCharacter(ReplyEdit& edit, std::uint8_t code) {
    const bool grows = edit.insertMode || edit.cursor == edit.text.size();
    if (grows && edit.text.size() >= maximumReplyLength) return false;
    const char byte = static_cast<char>(code);
    if (grows) {
        edit.text.insert(edit.cursor, 1, byte);
    } else {
        edit.text[edit.cursor] = byte;
    }
    ++edit.cursor;
    return true;
}

// Blanks up to the next multiple of 8 characters from the start, at least one; false,
// with the reply unchanged, when they would not all fit within the length limit.
bool typeTab(ReplyEdit& edit) {
    const std::size_t blanks = tabWidth - edit.cursor % tabWidth;
    const std::size_t length = edit.text.size();
    const std::size_t end = edit.insertMode ? length + blanks : std::max(length, edit.cursor + blanks);
    if (end > maximumReplyLength) return false;
    for (std::size_t i = 0; i < blanks; ++i) typeCharacter(edit, ' ');
    return true;
}

// Backspace: the character before the cursor, or at the start the one at it.
void deleteBefore(ReplyEdit& edit) {
    if (edit.cursor > 0) {
        edit.text.erase(--edit.cursor, 1);
    } else if (!edit.text.empty()) {
        edit.text.erase(0, 1);
    }
}

// Back over separators, then over word characters: the start of the word at or before.
std::size_t wordStartBefore(const std::string& text, std::size_t cursor) {
    while (cursor > 0 && !isWordCharacter(text[cursor - 1])) --cursor;
    while (cursor > 0 && isWordCharacter(text[cursor - 1])) --cursor;
    return cursor;
}

// Over word characters, then over separators: the start of the next word, or the end.
std::size_t nextWordStart(const std::string& text, std::size_t cursor) {
    while (cursor < text.size() && isWordCharacter(text[cursor])) ++cursor;
    while (cursor < text.size() && !isWordCharacter(text[cursor])) ++cursor;
    return cursor;
}

}  // namespace

KeyEffect applyKey(ReplyEdit& edit, Key key) {
    const Action action = actionOf(key);
    if (endsInsertMode(action)) edit.insertMode = false;
    bool taken = true;
    switch (action) {
        case Action::Type: taken = typeCharacter(edit, key.code); break;
        case Action::Finish: return KeyEffect::Finish;
        case Action::DeleteBefore: deleteBefore(edit); break;
        case Action::DeleteAt:
            if (edit.cursor < edit.text.size()) edit.text.erase(edit.cursor, 1);
            break;
        case Action::Left:
            if (edit.cursor > 0) --edit.cursor;
            break;
        case Action::Right:
            if (edit.cursor < edit.text.size()) ++edit.cursor;
            else taken = typeCharacter(edit, ' ');
            break;
        case Action::Home: edit.cursor = 0; break;
        case Action::End: edit.cursor = edit.text.size(); break;
        case Action::WordLeft: edit.cursor = wordStartBefore(edit.text, edit.cursor); break;
        case Action::WordRight: edit.cursor = nextWordStart(edit.text, edit.cursor); break;
        case Action::DeleteToEnd: edit.text.resize(edit.cursor); break;
        case Action::Clear: edit = ReplyEdit{}; break;
        case Action::Tab: taken = typeTab(edit); break;
        case Action::ToggleInsert: edit.insertMode = !edit.insertMode; break;
        case Action::ToggleFunctionKeyLine: return KeyEffect::ToggleFunctionKeyLine;
        case Action::Break: return KeyEffect::Break;
        case Action::LineFeed:
        case Action::Ignore: break;
        case Action::Refuse: taken = false; break;
    }
    return taken ? KeyEffect::None : KeyEffect::Bell;
}

namespace {

// Where a reply stands on the screen grid: from its first cell on, wrapping at the
// last column and scrolling the text area when it grows past row 24.
class ReplyView {
public:
    // Starts at the print position; at column 81 the first cell is column 1 of the next row.
    explicit ReplyView(Screen& screen) : screen_(screen), start_(screen.position()) {}

    // Draws the reply into the grid and blanks the cells it no longer covers.
    void draw(const ReplyEdit& edit) {
        const std::size_t length = edit.text.size();
        scrollToShow(edit.cursor == length ? length + 1 : length);
        for (std::size_t i = 0; i < std::max(length, drawnLength_); ++i) {
            const auto code = i < length ? static_cast<std::uint8_t>(edit.text[i]) : std::uint8_t{' '};
            screen_.setCell(cellOf(i), code);
        }
        drawnLength_ = length;
    }

    // The display's cursor at the editing cursor: an underline, a block in insert mode.
    CursorView cursorAt(const ReplyEdit& edit) const {
        const PrintPosition cell = cellOf(edit.cursor);
        const CursorShape shape = edit.insertMode ? CursorShape::Block : CursorShape::Underline;
        return CursorView{true, shape, cell.row, cell.column};
    }

    // The print position just after the reply's last character (column 81 when it
    // fills its row exactly).
    PrintPosition endOf(const ReplyEdit& edit) const {
        if (edit.text.empty()) return start_;
        const PrintPosition last = cellOf(edit.text.size() - 1);
        return {last.row, last.column + 1};
    }

private:
    // The cell of the reply's byte at `index`.
    PrintPosition cellOf(std::size_t index) const {
        const auto offset = static_cast<int>(index) + start_.column - 1;
        return {start_.row + offset / screenWidth, offset % screenWidth + 1};
    }

    // Scrolls the text area until the first `cells` cells of the reply are inside it.
    void scrollToShow(std::size_t cells) {
        while (cellOf(cells - 1).row > textAreaLastRow) {
            screen_.scrollTextAreaUp();
            --start_.row;
        }
    }

    Screen& screen_;
    PrintPosition start_;
    std::size_t drawnLength_ = 0;
};

// The reply is over: the cursor to its end, the print position after it, the
// display's cursor hidden.
void finishReply(Screen& screen, ReplyView* view, ReplyEdit& edit) {
    edit.cursor = edit.text.size();
    if (view == nullptr) return;
    view->draw(edit);
    screen.setPosition(view->endOf(edit));
    screen.refresh();
}

// Ctrl-C or Ctrl-Break: the reply so far stays, then "*Break*" and the end.
[[noreturn]] void breakReply(Screen& screen, ReplyView* view, ReplyEdit& edit) {
    finishReply(screen, view, edit);
    screen.keys().discardWaitingKeys();
    screen.echoReply(edit.text);
    endByBreak(screen);
}

// Undrawn, with the cursor at the end: the plain characters waiting, typed in one
// piece as key by key, and the Enter after them when it waits too (true then). Past
// the length limit each would be refused with a bell, which nothing shows where the
// reply is not drawn: they are dropped.
bool typeWaitingLine(KeySource& keys, ReplyEdit& edit) {
    const bool finished = keys.takeWaitingLine(edit.text);
    if (edit.text.size() > maximumReplyLength) edit.text.resize(maximumReplyLength);
    edit.cursor = edit.text.size();
    return finished;
}

}  // namespace

bool readReplyInto(Screen& screen, std::string& reply) {
    reply.clear();
    // Undrawn, a reply mostly waits whole, its Enter too: taken into `reply` itself, as
    // the first pass of the loop below would take it, with no edit to move it through
    // (a short string's move copies its bytes with a slow string instruction).
    const bool drawn = screen.drawsReplies();
    if (!drawn) {
        screen.flushForKeys();
        const bool entered = screen.keys().takeWaitingLine(reply);
        if (reply.size() > maximumReplyLength) reply.resize(maximumReplyLength);
        if (entered) return true;
    }
    std::optional<ReplyView> shown;
    if (drawn) shown.emplace(screen);
    ReplyView* view = shown ? &*shown : nullptr;
    ReplyEdit edit{.text = std::move(reply), .cursor = 0, .insertMode = false};
    edit.cursor = edit.text.size();
    const auto finished = [&](bool entered) {
        finishReply(screen, view, edit);
        reply = std::move(edit.text);
        return entered;
    };
    bool waitingTaken = !drawn;
    for (;;) {
        if (view != nullptr) {
            view->draw(edit);
            screen.refresh(view->cursorAt(edit));
        } else if (!waitingTaken) {
            screen.flushForKeys();
            if (edit.cursor == edit.text.size() && typeWaitingLine(screen.keys(), edit)) return finished(true);
        }
        waitingTaken = false;
        const std::optional<Key> key = screen.keys().readKey();
        if (!key) return finished(false);
        switch (applyKey(edit, *key)) {
            case KeyEffect::None: break;
            case KeyEffect::Bell: screen.bell(); break;
            case KeyEffect::ToggleFunctionKeyLine: screen.toggleFunctionKeyLine(); break;
            case KeyEffect::Finish: return finished(true);
            case KeyEffect::Break: breakReply(screen, view, edit);
        }
    }
}

std::optional<std::string> readReply(Screen& screen) {
    std::string reply;
    if (!readReplyInto(screen, reply)) return std::nullopt;
    return reply;
}

}  // namespace rectifier
