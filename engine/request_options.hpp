#pragma once
// The options of a design request, one table for every front end: the command line's
// names and help (--diode-drop), Python's keywords (diode_drop), the page's fields. A
// new option is a row here, a member of RequestInput and its rule in request_rules.cpp.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "engine/design_request.hpp"

namespace rectifier::engine {

// The front ends that take an option: the command line takes all of them; Python
// leaves out what it returns as values instead (the format, the files, the jobs); the
// page's form takes the design's and the check's inputs, the parts list's and the digits
// shown. The simulation bench's parts are also keywords of Python's netlist() and
// simulate() (PythonBench).
enum Face : std::uint8_t { CommandLine = 1, Python = 2, Page = 4, PythonBench = 8 };

// The commands that take an option: `rectifier design`, `rectifier check`, and the
// tolerance study `rectifier tolerance` (also Python's and the page's study).
enum Command : std::uint8_t { DesignCommand = 1, CheckCommand = 2, ToleranceCommand = 4 };

// Where an option's values go: a list, one text, or a flag.
using OptionField = std::variant<GivenValues RequestInput::*, std::string RequestInput::*, bool RequestInput::*>;

struct RequestOption {
    std::string_view name{};       // the long name: "diode-drop"
    std::string_view shortName{};  // "U", or none
    std::string_view valueName{};  // what the help calls its value: "LIST", "FORMAT", "N"
    // The help's sentence; {cores} stands for the core types' names as the help shows them.
    std::string_view description{};
    std::uint8_t faces = CommandLine;
    OptionField field{};
    std::uint8_t commands = DesignCommand | CheckCommand;

    bool isList() const { return std::holds_alternative<GivenValues RequestInput::*>(field); }
    bool isFlag() const { return std::holds_alternative<bool RequestInput::*>(field); }
    bool takenBy(Face face) const { return (faces & face) != 0; }
    bool takenBy(Command command) const { return (commands & command) != 0; }
};

// Every option of `rectifier design` and `rectifier check`, in the order of their help.
std::span<const RequestOption> requestOptions();

// The option of that long name, or null.
const RequestOption* requestOption(std::string_view name);

// The option's help text with the core types named: in Latin letters alone where the
// Cyrillic ones would come out in Latin letters anyway.
std::string optionDescription(const RequestOption& option, bool latinCoreNames = false);

}  // namespace rectifier::engine
