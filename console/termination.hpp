#pragma once
// The reports that end the program (stop, fault, break) and the end itself: each
// writes its report, waits for a key where both standard streams are the terminal,
// and throws ProgramEnd.

#include "arith/runtime_error.hpp"
#include "arith/source_location.hpp"
#include "console/screen.hpp"

namespace rectifier {

// The regular end: "STOP in module ... at address ..." for the caller's place.
[[noreturn]] void endByStop(Screen& screen, SourceLocation where);
// The fault report for a run-time error that reached the entry.
[[noreturn]] void endByFault(Screen& screen, const RuntimeError& fault);
// Ctrl-C or Ctrl-Break while a reply is read: "*Break*" at the cursor.
[[noreturn]] void endByBreak(Screen& screen);

}  // namespace rectifier
