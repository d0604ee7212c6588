#pragma once
// The command line: `rectifier --help`, `rectifier --version` and
// `rectifier design OPTIONS`, parsed into what is to be done.

#include <string>
#include <vector>

#include "engine/design_request.hpp"

namespace rectifier::cli {

struct CommandLine {
    enum class Action { ShowHelp, ShowVersion, Design };
    Action action = Action::ShowHelp;
    std::string text;  // the help or version text, for those actions
    engine::RequestInput design;
};

// Parses the arguments after the program name; raises UsageError for an unknown
// option, a stray argument or an option without its value. `latinCoreNames`: the
// help is shown where the Cyrillic core names come out in Latin letters, so it
// names the core types once.
CommandLine parseCommandLine(const std::vector<std::string>& arguments, bool latinCoreNames = false);

// Every option the command line defines, each as its names joined by commas
// ("-c,--circuit"), in the order defined: what the manual page must document.
std::vector<std::string> commandLineOptionNames();

// An option of `rectifier design` as the parser defines it, for a front end that
// builds the command's arguments from its own (the Python module's keywords).
struct DesignOptionDefinition {
    std::string name;  // the long name without its dashes: "diode-drop"
    bool takesValue = true;  // false for a flag
    bool takesList = false;  // its values may be given again and again, and are joined
    std::string description;
};

// The options of `rectifier design`, in the order of its help.
std::vector<DesignOptionDefinition> designOptionDefinitions();

}  // namespace rectifier::cli
