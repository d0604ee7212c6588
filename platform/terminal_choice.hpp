#pragma once
// Which terminals the program uses. It draws on standard output when that is a
// terminal, else on standard input's terminal; it reads keys from standard input when
// that is a terminal. A stream's own descriptor serves when it was opened for what is
// needed; else its terminal is opened read-write by its name, and only then
// /dev/tty is tried.

#include <memory>
#include <stdexcept>

#include "platform/terminal.hpp"

namespace rectifier::platform {

// Neither way to the terminal of a stream works; what() tells why, in one line.
class NoUsableTerminal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TerminalUse { Drawing, Keys };

// The terminal that standard stream `fd` is, opened for `use`. Throws
// NoUsableTerminal when no way to it works.
std::unique_ptr<Terminal> openTerminalOf(int fd, TerminalUse use);

// Whether descriptors `first` and `second` are the same terminal device.
bool sameTerminal(int first, int second);

}  // namespace rectifier::platform
