// Random keys into the line editor: the reply never exceeds 255 bytes, the cursor
// stays inside it, and the print position stays on the 80 x 25 grid.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "console/line_editor.hpp"
#include "console/program_end.hpp"
#include "console/screen.hpp"
#include "testing/fuzz_require.hpp"

using namespace rectifier;

namespace {

using rectifier::test_support::require;

constexpr KeyName namedKeys[] = {
    KeyName::Up,       KeyName::Down,     KeyName::Left,      KeyName::Right,    KeyName::Home,     KeyName::End,
    KeyName::PageUp,   KeyName::PageDown, KeyName::Insert,    KeyName::Delete,   KeyName::CtrlLeft, KeyName::CtrlRight,
    KeyName::CtrlHome, KeyName::CtrlEnd,  KeyName::CtrlEnter, KeyName::ShiftTab, KeyName::Other,
};

// Two input bytes a key: the first chooses a character (below 0xF0) or a named key.
Key keyFrom(std::uint8_t kind, std::uint8_t code) {
    // Character codes are passed unfiltered, so control codes and bytes above ASCII reach the
    // editor too.
    if (kind < 0xF0) return Key::character(code);
    // The remainder keeps the number within 1 to 12: code 11 gives 12, and code 12 wraps to 1.
    if (kind == 0xFF) return Key::function(static_cast<std::uint8_t>(code % 12 + 1));
    return Key::named(namedKeys[code % std::size(namedKeys)]);
}

class FuzzKeys : public KeySource {
public:
    FuzzKeys(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::optional<Key> readKey() override {
        // An odd last byte is dropped: with five bytes, two keys are read and the third call
        // reports the end.
        if (position_ + 1 >= size_) return std::nullopt;
        position_ += 2;
        return keyFrom(data_[position_ - 2], data_[position_ - 1]);
    }
    // Discarding uses up all remaining input, so the next read reports the end.
    void discardWaitingKeys() override { position_ = size_; }

private:
    // Borrowed, so the input must outlive this source.
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

class CheckedDisplay : public Display {
public:
    void scrolled(int, int) override {}
    void refresh(const ScreenGrid&, const CursorView& cursor) override {
        require(cursor.row >= 1 && cursor.row <= screenHeight);
        require(cursor.column >= 1 && cursor.column <= screenWidth);
    }
    void bell() override {}
};

void checkEdits(const std::uint8_t* data, std::size_t size) {
    // One edit takes the whole sequence, so text and cursor carry over from key to key.
    ReplyEdit edit;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        applyKey(edit, keyFrom(data[i], data[i + 1]));
        require(edit.text.size() <= maximumReplyLength);
        // Equality is allowed: the cursor may stand just after the last character.
        require(edit.cursor <= edit.text.size());
    }
}

void checkScreen(const std::uint8_t* data, std::size_t size) {
    FuzzKeys keys(data, size);
    CheckedDisplay display;
    Screen screen(ConsoleDevices::terminal(keys, display));
    // Starting at column 70 leaves 11 columns on the row, so even short replies reach the right
    // edge.
    screen.setPosition({24, 70});
    try {
        while (const auto reply = readReply(screen)) {
            require(reply->size() <= maximumReplyLength);
            const PrintPosition at = screen.position();
            require(at.row >= 1 && at.row <= textAreaLastRow);
            // The print position may rest one past the last column, at 81 on an 80-column screen,
            // whereas the displayed cursor may not.
            require(at.column >= 1 && at.column <= screenWidth + 1);
        }
    } catch (const ProgramEnd&) {
        // A break key ends the program: a regular way out.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkEdits(data, size);
    checkScreen(data, size);
    return 0;
}
