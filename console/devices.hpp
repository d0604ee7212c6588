#pragma once
// The narrow interfaces through which the console reaches the outside: a source
// of keys, a display that shows the grid, and the bytes of a redirected standard
// output; and the console's mode, which says which of them each byte goes to.
// Chosen once at start-up: real terminal, redirected streams, or a fake.

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "console/key.hpp"
#include "console/screen_grid.hpp"

namespace rectifier {

// Each of the devices may end the program from inside a call, by throwing
// ProgramEnd (console/program_end.hpp): the terminal hung up, a signal asked for
// the end, or the reader of the output left.

class KeySource {
public:
    virtual ~KeySource() = default;
    // The next key, waiting for it; nothing once the input has ended. May throw
    // ProgramEnd.
    virtual std::optional<Key> readKey() = 0;
    // Forgets every key typed but not yet read.
    virtual void discardWaitingKeys() = 0;
    // The key that ends the program, once its prompt is shown: forgets the keys typed
    // before and during a short pause (a key meant for the last reply must not skip
    // the report), then waits for one. May throw ProgramEnd.
    virtual std::optional<Key> readKeyToEnd() {
        discardWaitingKeys();
        return readKey();
    }
    // Takes the keys already waiting that are plain characters (codes 32 to 255 but
    // 127), up to the first other key, and appends their codes to `typed`: what
    // readKey would give one by one, without waiting. When that other key is an Enter
    // already waiting, takes it too and returns true. A source may take none.
    virtual bool takeWaitingLine(std::string& typed) {
        (void)typed;
        return false;
    }
};

enum class CursorShape : unsigned char { Underline, Block };

struct CursorView {
    bool visible = false;
    CursorShape shape = CursorShape::Underline;
    int row = 1;
    int column = 1;
    friend bool operator==(const CursorView&, const CursorView&) = default;
};

class Display {
public:
    virtual ~Display() = default;
    // Rows firstRow + 1 .. lastRow of the grid have moved up one row: a hint that
    // lets the display scroll instead of repainting.
    virtual void scrolled(int firstRow, int lastRow) = 0;
    // Makes what is shown match the grid and the cursor. May throw ProgramEnd.
    virtual void refresh(const ScreenGrid& grid, const CursorView& cursor) = 0;
    virtual void bell() = 0;
};

// A display that shows nothing: the grid alone is the screen.
class NoDisplay final : public Display {
public:
    void scrolled(int, int) override {}
    void refresh(const ScreenGrid&, const CursorView&) override {}
    void bell() override {}
};

// The bytes of a redirected standard output. An output that buffers them lends the
// free part of its buffer, which write fills in line: a batch session writes a dozen
// short pieces a load row, and a virtual call each would cost more than their bytes.
class ByteOutput {
public:
    virtual ~ByteOutput() = default;
    // Both may throw ProgramEnd. Always inlined: the few instructions of a short
    // piece are less than a call.
    [[gnu::always_inline]] void write(std::string_view bytes) {
        if (bytes.size() < static_cast<std::size_t>(spaceEnd_ - space_)) {
            copyInLine(bytes, space_);
            space_ += bytes.size();
        } else {
            overflow(bytes);
        }
    }
    virtual void flush() = 0;
    // Where `size` bytes can be written in place, in the space lent; null where there
    // is not that much room (then write() takes them). Bytes written there are taken
    // by took(), up to the end given, and are not output until then.
    char* room(std::size_t size) const {
        return size < static_cast<std::size_t>(spaceEnd_ - space_) ? space_ : nullptr;
    }
    void took(char* end) { space_ = end; }

protected:
    // The bytes that did not fit in the space lent (never filled to the last byte),
    // or all of them when none is lent.
    virtual void overflow(std::string_view bytes) = 0;
    // Lends [begin, end) to write; the next byte goes to `begin`.
    void lendSpace(char* begin, char* end) {
        space_ = begin;
        spaceEnd_ = end;
    }
    // Where the next byte written in line goes: the end of what the space holds.
    char* spaceStart() const { return space_; }

private:
    // Copies `bytes` to `to`: a piece of up to 32 bytes (a row's tab is some 20
    // blanks) as two overlapping moves of a fixed size, which take a few instructions
    // where a call to memmove takes dozens.
    [[gnu::always_inline]] static void copyInLine(std::string_view bytes, char* to) {
        const std::size_t size = bytes.size();
        const char* from = bytes.data();
        if (size >= 8 && size <= 16) {
            std::memcpy(to, from, 8);
            std::memcpy(to + size - 8, from + size - 8, 8);
        } else if (size > 16 && size <= 32) {
            std::memcpy(to, from, 16);
            std::memcpy(to + size - 16, from + size - 16, 16);
        } else if (size >= 4 && size < 8) {
            std::memcpy(to, from, 4);
            std::memcpy(to + size - 4, from + size - 4, 4);
        } else if (size > 32) {
            std::memcpy(to, from, size);
        } else {
            for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
        }
    }

    char* space_ = nullptr;
    char* spaceEnd_ = nullptr;
};

// Which standard streams are the terminal.
enum class ConsoleMode : unsigned char {
    Terminal,          // keys from the terminal, output on its screen
    OutputRedirected,  // keys from the terminal, printed bytes to standard output
    InputRedirected,   // keys from standard input, output on the terminal's screen
    Batch,             // neither: replies from standard input, bytes to standard output
    LineTerminal,      // both, on a terminal that cannot be drawn on: run as in batch
                       // mode, the replies typed as lines the terminal itself echoes
};

// What the console is connected to, and the one place that says where each byte
// goes in each mode.
class ConsoleDevices {
public:
    static ConsoleDevices terminal(KeySource& keys, Display& display) {
        return {ConsoleMode::Terminal, keys, display, nullptr};
    }
    static ConsoleDevices outputRedirected(KeySource& keys, Display& display, ByteOutput& output) {
        return {ConsoleMode::OutputRedirected, keys, display, &output};
    }
    static ConsoleDevices inputRedirected(KeySource& keys, Display& display) {
        return {ConsoleMode::InputRedirected, keys, display, nullptr};
    }
    static ConsoleDevices batch(KeySource& keys, ByteOutput& output) {
        return {ConsoleMode::Batch, keys, nothingDrawn(), &output};
    }
    static ConsoleDevices lineTerminal(KeySource& keys, ByteOutput& output) {
        return {ConsoleMode::LineTerminal, keys, nothingDrawn(), &output};
    }

    ConsoleMode mode() const { return mode_; }
    KeySource& keys() const { return *keys_; }
    // Nothing is drawn in batch mode: its display shows nothing.
    Display& display() const { return *display_; }

    // Printed bytes go to the output bytes, not onto the screen grid.
    bool printsToOutput() const { return isAmong({Mode::OutputRedirected, Mode::Batch, Mode::LineTerminal}); }
    // A person types the keys at the terminal.
    bool keysFromTerminal() const { return isAmong({Mode::Terminal, Mode::OutputRedirected, Mode::LineTerminal}); }
    // A reply is drawn on the grid as it is typed whenever the terminal is drawn on.
    bool drawsReplies() const { return !isAmong({Mode::Batch, Mode::LineTerminal}); }
    // A finished reply and its line end go to the output bytes, which did not see it
    // typed; a terminal that echoes the lines typed has shown both.
    bool writesReplies() const { return isAmong({Mode::OutputRedirected, Mode::Batch}); }
    // The end waits for a key only where the report was seen and a key can be typed.
    bool waitsForKeyAtEnd() const { return isAmong({Mode::Terminal, Mode::LineTerminal}); }
    // A terminal that cannot be cleared shows a clear as an empty line, to set the
    // new screen apart.
    bool showsClearAsEmptyLine() const { return mode_ == ConsoleMode::LineTerminal; }

    // The bytes for the redirected standard output; nothing outside the modes that
    // print to it.
    void writeOutput(std::string_view bytes) const {
        if (printsToOutput()) output_->write(bytes);
    }
    // The output bytes that printing goes to, or nothing when it goes onto the grid.
    ByteOutput* printedOutput() const { return printsToOutput() ? output_ : nullptr; }
    void flushOutput() const {
        if (printsToOutput()) output_->flush();
    }

private:
    using Mode = ConsoleMode;
    // Whether the mode is one of `modes`: a test of one bit, the questions above being
    // asked for every printed piece.
    bool isAmong(std::initializer_list<Mode> modes) const {
        unsigned set = 0;
        for (const Mode mode : modes) set |= 1u << static_cast<unsigned>(mode);
        return ((set >> static_cast<unsigned>(mode_)) & 1u) != 0;
    }
    static Display& nothingDrawn() {
        static NoDisplay display;  // holds no state
        return display;
    }
    ConsoleDevices(ConsoleMode mode, KeySource& keys, Display& display, ByteOutput* output)
        : mode_(mode), keys_(&keys), display_(&display), output_(output) {}

    ConsoleMode mode_;
    KeySource* keys_;
    Display* display_;
    ByteOutput* output_;
};

}  // namespace rectifier
