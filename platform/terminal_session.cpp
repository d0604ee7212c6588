// The session wires the devices for the standard streams, in one of three console
// modes (console_sessions.hpp): the terminal drawn on (raw mode, renderer, keys) when
// either stream is a terminal that can be drawn on, the streams in a line terminal's
// character set when it cannot, and bytes both ways in batch mode; the signals for
// all of them. Only the terminal's devices follow the locale; redirected streams
// carry code page 866 bytes whatever it says.

#include "platform/terminal_session.hpp"

#include <unistd.h>

#include <cstdlib>

#include "platform/console_sessions.hpp"
#include "platform/line_terminal.hpp"
#include "platform/standard_streams.hpp"

namespace rectifier::platform {

namespace {

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

}  // namespace

// Whenever either stream is a terminal that can be drawn on, it is drawn on.
std::unique_ptr<TerminalSession> TerminalSession::start() {
    holdClosedStandardStreams();
    if (!isTerminal(STDIN_FILENO) && !isTerminal(STDOUT_FILENO)) return startBatchSession();
    if (!drawsEscapeSequences(std::getenv("TERM"))) return startLineTerminalSession();
    return startDrawnTerminalSession();
}

}  // namespace rectifier::platform
