#pragma once
// The command-line front end: one command per run, its results on standard output,
// its usage errors on standard error.

#include <ostream>
#include <string>
#include <vector>

#include "console/devices.hpp"

namespace rectifier::cli {

// Runs the command of `arguments` (those after the program name): help and version
// to `output`, designs through the writer of their format. Returns the exit status:
// 0 when every design was computed, 1 when any has an error, 2 for a usage error
// (told in one line on `errors`, with nothing written to `output`).
int runCommandLine(const std::vector<std::string>& arguments, ByteOutput& output, std::ostream& errors);

}  // namespace rectifier::cli
