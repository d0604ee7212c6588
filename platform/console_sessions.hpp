#pragma once
// The session of each console mode, over the shared signal policy of
// stream_session.hpp: chosen at start by the standard streams (terminal_session.cpp).

#include <memory>

#include "platform/terminal_session.hpp"

namespace rectifier::platform {

// Neither stream is a terminal: both are read and written as bytes.
std::unique_ptr<TerminalSession> startBatchSession();
// A stream is a terminal that cannot be drawn on: the streams as in batch mode, in
// the terminal's character set, its settings left as found.
std::unique_ptr<TerminalSession> startLineTerminalSession();
// A stream is a terminal that can be drawn on: it is taken over (raw mode, the
// renderer, its keys); a redirected stream is read or written as bytes. Throws
// NoUsableTerminal (terminal_choice.hpp) when a terminal stream cannot be used.
std::unique_ptr<TerminalSession> startDrawnTerminalSession();

}  // namespace rectifier::platform
