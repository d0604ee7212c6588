#pragma once
// The one check that the program gave the terminal back as it found it, used by
// every end-to-end test of a way the program ends (or stops) at the terminal.

#include <string>

#include "testing/tmux_pane.hpp"

namespace rectifier::test_support {

enum class Handback { AtTheEnd, WhileStopped };

// Expects, once the program has ended (or, with job control, stopped): the settings
// of `stty -a` as before it started, the cursor shown, the last cursor shape sent the
// default one, no scrolling region left set, and the shell's next output at the start
// of the row below the program's last text.
void expectTerminalRestored(const TmuxPane& pane, Handback moment = Handback::AtTheEnd);

// Expects that of the bytes `sent` to a terminal, the last cursor shape, cursor
// visibility and scrolling region sequences restore the defaults.
void expectSequencesRestored(const std::string& sent);

// Answers the key prompt of the end of the program, then expects exit status 0 and
// the terminal given back.
void expectEndOnAKey(TmuxPane& pane);

}  // namespace rectifier::test_support
