#pragma once
// The command-line front end: one command per run, its results on standard output,
// its usage errors on standard error.

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/devices.hpp"
#include "engine/design_pipeline.hpp"
#include "engine/design_writer.hpp"
#include "engine/output_files.hpp"

namespace rectifier::cli {

using engine::TextEncoder;

// Runs the command of `arguments` (those after the program name): help and version
// to `output`, designs through the writer of their format; the help and the text
// format go through `toShownCharacterSet` (UTF-8 stays UTF-8 without one). Returns
// the exit status: 0 when every design was computed, 1 when any has an error, 2 for a usage
// error (told in one line on `errors`, with nothing written to `output`).
int runCommand(const std::vector<std::string>& arguments, ByteOutput& output, std::ostream& errors,
               const TextEncoder& toShownCharacterSet = {});
// The same, with the plot and the netlists written to `files` instead of the disk,
// and the sweep ended early as `interruptions` say: the designs before written whole
// and the output closed (a signal has come, or the reader has gone).
int runCommand(const std::vector<std::string>& arguments, ByteOutput& output, std::ostream& errors,
               const TextEncoder& toShownCharacterSet, engine::OutputFiles& files,
               const engine::SweepInterruptions& interruptions = {});

}  // namespace rectifier::cli
