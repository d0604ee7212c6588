#pragma once
// The narrow interfaces through which the console reaches the outside: a source
// of keys, a display that shows the grid, and the bytes of a redirected standard
// output. Chosen once at start-up: real terminal, redirected streams, or a fake.

#include <optional>
#include <string_view>

#include "console/key.hpp"
#include "console/screen_grid.hpp"

namespace rectifier {

class KeySource {
public:
    virtual ~KeySource() = default;
    // The next key, waiting for it; nothing once the input has ended.
    virtual std::optional<Key> readKey() = 0;
    // Forgets every key typed but not yet read.
    virtual void discardWaitingKeys() = 0;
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
    // Makes what is shown match the grid and the cursor.
    virtual void refresh(const ScreenGrid& grid, const CursorView& cursor) = 0;
    virtual void bell() = 0;
};

class ByteOutput {
public:
    virtual ~ByteOutput() = default;
    virtual void write(std::string_view bytes) = 0;
    virtual void flush() = 0;
};

// What the console is connected to. `display` is null when nothing is drawn (neither
// standard stream is a terminal); `redirectedOutput` is null when standard output is
// the console.
struct ConsoleDevices {
    KeySource& keys;
    Display* display = nullptr;
    ByteOutput* redirectedOutput = nullptr;
    bool inputIsConsole = false;
    bool outputIsConsole = false;
};

}  // namespace rectifier
