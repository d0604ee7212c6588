#pragma once
// A Python call's arguments as a design request: each value put straight into the
// engine's request input, a text as the command line reads it, a real number as the
// Single nearest to it. The keywords are the options that the table of options gives
// to Python, so a new option there is a keyword here with no change.

#include <pybind11/pybind11.h>

#include <string>

#include "engine/design_request.hpp"
#include "engine/request_options.hpp"

namespace rectifier::python {

namespace py = pybind11;

// The request of a call of `function` (for the messages): the five positional values
// are circuit, voltage, current, core and ripple; the keywords are the options' long
// names with "_" for "-". Raises TypeError naming the argument for a missing or
// unknown one and for a value that is neither number nor text nor, where the option
// takes a list, a sequence of them; an exception raised by the value's own conversion
// (__index__, __float__, an iterator) goes on as it is, a ValueError or OverflowError
// as the cause of one that names the argument. Runs Python code: called in the
// caller's floating-point environment.
// A study's call (`CallOf::Study`) may give the parts as `rectifier check` takes them,
// winding_voltage and capacitance, and then no voltage or ripple.
enum class CallOf { Design, Study };
engine::RequestInput requestInputOf(const char* function, const py::args& args, const py::kwargs& kwargs,
                                    CallOf call = CallOf::Design);

// The request of a design record's inputs, each named by its key ("diode_drop"), and
// its load currents: the design given again.
engine::RequestInput requestInputOfDesign(const char* function, const py::handle& design);

// The simulation bench's parts given to `function` (netlist, simulate) as keywords,
// added to the design's request; TypeError for any other keyword.
void takeBenchKeywords(engine::RequestInput& input, const char* function, const py::kwargs& kwargs);

// The keywords of the options of `face`, with what each takes, for the docstrings.
std::string keywordHelp(engine::Face face = engine::Python);

}  // namespace rectifier::python
