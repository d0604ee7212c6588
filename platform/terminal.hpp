#pragma once
// A terminal the program uses: its descriptor, raw mode, its size, and the log of
// every change made to it, so that each end of the program can undo them.

#include <termios.h>

#include <string_view>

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
    UndoLog& undo() { return undo_; }

    // Raw mode: no echo, no line editing, no output processing, no flow control,
    // Enter as 13, 8-bit input. When `keysFromTerminal`, Ctrl-C, Ctrl-Z and Ctrl-Backslash
    // come in as bytes too; else they still send their signals. The settings found
    // at the first call since the last undo are restored by the undo log. False
    // when the terminal's settings cannot be read or changed.
    bool enterRawMode(bool keysFromTerminal);
    // The size in character cells; 80 x 25 when the terminal does not tell.
    TerminalSize size() const;
    // Writes all the bytes; false once the terminal cannot be written to (it is
    // gone), and from then on nothing more is tried.
    bool write(std::string_view bytes);

private:
    int fd_;
    bool owned_;
    bool gone_ = false;
    bool raw_ = false;   // the settings below are to be restored
    termios found_{};
    UndoLog undo_;
};

// The raw form of terminal settings `found`, as enterRawMode() sets it.
termios rawSettings(const termios& found, bool keysFromTerminal);

}  // namespace rectifier::platform
