#pragma once
// A terminal the program uses: its descriptor, raw mode, its size, and the log of
// every change made to it, so that each end of the program can undo them.

#include <termios.h>

#include <string_view>

#include "platform/blocking_io.hpp"
#include "platform/renderer.hpp"
#include "platform/undo_log.hpp"

namespace rectifier::platform {

class Terminal {
public:
    // Uses terminal `fd`, closing it at the end when `owned`.
    Terminal(int fd, bool owned);
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    int fd() const { return fd_; }
    // Whether the descriptor was opened for reading too, so that answers can be read.
    bool readable() const;
    UndoLog& undo() { return undo_; }

    // Raw mode: no echo, no line editing, no output processing, no flow control,
    // Enter as 13, 8-bit input. When `keysFromTerminal`, Ctrl-C, Ctrl-Z and Ctrl-Backslash
    // come in as bytes too; else they still send their signals. The settings found
    // at the first call since the last undo are restored by the undo log. False
    // when the terminal's settings cannot be read or changed.
    bool enterRawMode(bool keysFromTerminal);
    // The settings the undo log restores; null while none are to be restored.
    const termios* settingsToRestore() const { return raw_ ? &found_ : nullptr; }
    // The size in character cells; 80 x 25 when the terminal does not tell.
    TerminalSize size() const;
    // Writes all the bytes; false once the terminal cannot be written to (it is
    // gone), and from then on nothing more is tried. When a wait gives up, what the
    // terminal has not yet taken is dropped to make room, once.
    // While the terminal takes no more, the write waits on `interruptions` too,
    // whose callbacks may throw.
    bool write(std::string_view bytes);
    void setInterruptions(Interruptions interruptions) { interruptions_ = std::move(interruptions); }

private:
    int fd_;
    bool owned_;
    bool gone_ = false;
    bool raw_ = false;  // the settings below are to be restored
    termios found_{};
    Interruptions interruptions_;
    UndoLog undo_;
};

// The raw form of terminal settings `found`, as enterRawMode() sets it.
termios rawSettings(const termios& found, bool keysFromTerminal);

}  // namespace rectifier::platform
