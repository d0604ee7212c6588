#pragma once
// The Linux stand-in for the display, the keyboard and the operating-system
// services: finds out whether standard input and output are terminals, takes over
// the controlling terminal (raw mode, hidden cursor, signals) when either one is,
// and gives the console its devices. Everything it changes is undone on every end.

#include <memory>

#include "console/devices.hpp"
#include "console/program_end.hpp"

namespace rectifier::platform {

class TerminalSession {
public:
    virtual ~TerminalSession() = default;

    // Classifies the standard streams and prepares the devices for them. Throws
    // NoUsableTerminal (terminal_choice.hpp) when a stream is a terminal that
    // cannot be used.
    static std::unique_ptr<TerminalSession> start();

    virtual ConsoleDevices devices() = 0;
    // Restores the terminal and returns the exit status; after a signal from outside
    // it dies by that signal instead of returning.
    virtual int finish(const ProgramEnd& end) = 0;
};

}  // namespace rectifier::platform
