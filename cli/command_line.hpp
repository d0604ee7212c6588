#pragma once
// The command line: `rectifier --help`, `rectifier --version`,
// `rectifier design OPTIONS` and `rectifier tolerance OPTIONS`, parsed into what is to be done.

#include <string>
#include <vector>

#include "engine/design_request.hpp"
#include "engine/study_request.hpp"

namespace rectifier::cli {

struct CommandLine {
    enum class Action { ShowHelp, ShowVersion, Design, Tolerance };
    Action action = Action::ShowHelp;
    std::string text;             // the help or version text, for those actions
    engine::RequestInput design;  // the design's options, of `design` or `tolerance`
    engine::StudyInput study;     // the study's own, of `tolerance`
};

// Parses the arguments after the program name; raises UsageError for an unknown
// option, a stray argument or an option without its value. `latinCoreNames`: the
// help is shown where the Cyrillic core names come out in Latin letters, so it
// names the core types once.
CommandLine parseCommandLine(const std::vector<std::string>& arguments, bool latinCoreNames = false);

// Every option the command line defines, each as its names joined by commas
// ("-c,--circuit"), in the order defined: what the manual page must document.
std::vector<std::string> commandLineOptionNames();

}  // namespace rectifier::cli
