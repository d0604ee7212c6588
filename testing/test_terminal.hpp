#pragma once
// A small terminal for the tests: it understands exactly the sequences that the
// renderer and the queries at start may send and fails the test on any other byte,
// so whatever a frame draws can be checked on the screen it leaves. It answers the
// cursor position request, and the cursor style request when told how.

#include <string>
#include <string_view>
#include <vector>

namespace rectifier::test_support {

class TestTerminal {
public:
    TestTerminal(int rows, int columns);

    // Interprets the bytes; an unknown sequence or a stray control byte fails the test.
    void feed(std::string_view bytes);
    // A new size: the screen is filled with '#' so that a frame must repaint it all.
    void resize(int rows, int columns);

    // The characters of row `row` (from 1), as UTF-8.
    std::string rowText(int row) const;
    int rows() const { return static_cast<int>(cells_.size()); }

    int cursorRow = 1;
    int cursorColumn = 1;
    bool cursorVisible = true;
    int cursorShape = 0;  // the DECSCUSR number
    // An 8-bit terminal: every byte from 128 on is a character of its own column.
    bool bytesAreCharacters = false;
    // What it answers to the cursor style request; no answer when empty.
    std::string cursorStyleReport;
    std::string answers;  // the answers not yet taken, in order
    bool regionSet = false;
    int bells = 0;
    std::vector<std::string> scrolledOff;  // rows scrolled off the top, oldest first

private:
    void byte(unsigned char b);
    void ground(unsigned char b);
    void continuation(unsigned char b);
    void escape(unsigned char b);
    void controlString(unsigned char b);
    void control(const std::string& parameters, char final);
    void put(char32_t c);
    void lineFeed();
    void scrollRegionUp();

    enum class State { Ground, Escape, Csi, Utf8, ControlString, StringEscape };
    State state_ = State::Ground;
    std::string sequence_;
    char32_t utf8Value_ = 0;
    int utf8Missing_ = 0;
    int columns_;
    int regionTop_ = 1;
    int regionBottom_;
    bool pendingWrap_ = false;
    int savedRow_ = 1;
    int savedColumn_ = 1;
    std::vector<std::u32string> cells_;
};

}  // namespace rectifier::test_support
