#pragma once
// A Python call's arguments as the command line's: `rectifier design` with one
// "--name=text" for each value given. The options are the parser's own, so a new
// option of the command line is a keyword here with no change.

#include <pybind11/pybind11.h>

#include <string>
#include <variant>
#include <vector>

namespace rectifier::python {

namespace py = pybind11;

// One value of an option, taken from Python: a text as given, or a real number
// whose text is made in the model's environment (see commandArguments).
struct OptionValue {
    std::string option;  // the long name: "diode-drop"
    std::variant<std::string, double> value;
};

// The values of a call of `function` (for the messages): the five positional ones
// are circuit, voltage, current, core and ripple; the keywords are the options'
// long names with "_" for "-". Raises TypeError naming the argument for a missing
// or unknown one and for a value that is neither number nor text nor, where
// `sequences`, a sequence of them. Runs Python code (__float__, iterators): called in
// the caller's floating-point environment.
std::vector<OptionValue> optionValuesOf(const char* function, const py::args& args, const py::kwargs& kwargs);

// The values of a design record's inputs, each named by its key ("diode_drop"), and
// its load currents: the design given again.
std::vector<OptionValue> optionValuesOfDesign(const char* function, const py::handle& design);

// The command's arguments: "design", then "--option=text" for every value (an empty
// text as an argument of its own, after the option); a real
// number as the text that reads back as its nearest Single (or as Python writes it
// where that is not finite, so the command line refuses it as it would).
std::vector<std::string> commandArguments(const std::vector<OptionValue>& values);

// The keywords of the options, with what each takes, for the docstrings.
std::string keywordHelp();

}  // namespace rectifier::python
