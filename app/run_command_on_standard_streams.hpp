#pragma once

namespace rectifier {

// The program run with arguments: one command of the command-line front end, its
// output on standard output (a failed write named on standard error, status 1).
// Returns the exit status.
int runCommandOnStandardStreams(int argc, const char* const* argv);

}  // namespace rectifier
