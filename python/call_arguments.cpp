#include "python/call_arguments.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "cli/command_line.hpp"
#include "engine/figures.hpp"
#include "engine/design_record.hpp"
#include "engine/shortest_number.hpp"
#include "engine/value_list.hpp"

namespace rectifier::python {

namespace {

// The positional arguments, in the order of a design's inputs.
constexpr std::array<std::string_view, 5> positionalOptions = {"circuit", "voltage", "current", "core", "ripple"};

// What the command line writes to files or formats for people, and how it runs its
// simulations: the module returns those texts (plot_svg, netlist, simulate) and the
// exact values instead, and simulates one design a call.
constexpr std::array<std::string_view, 7> commandOnlyOptions = {"format", "digits", "plot", "plot-axis",
                                                                "spice", "simulate", "jobs"};

// The smallest double that rounds to infinity as a Single: FLT_MAX plus half its ulp.
constexpr double singleOverflowThreshold = 0x1.ffffffp+127;

std::string keywordOf(std::string_view option) {
    std::string keyword(option);
    std::replace(keyword.begin(), keyword.end(), '-', '_');
    return keyword;
}

std::string optionOf(std::string_view keyword) {
    std::string option(keyword);
    std::replace(option.begin(), option.end(), '_', '-');
    return option;
}

// The options a call may give, as the parser defines them.
const std::vector<cli::DesignOptionDefinition>& callOptions() {
    static const std::vector<cli::DesignOptionDefinition> options = [] {
        std::vector<cli::DesignOptionDefinition> kept;
        for (cli::DesignOptionDefinition& option : cli::designOptionDefinitions()) {
            if (std::find(commandOnlyOptions.begin(), commandOnlyOptions.end(), option.name) ==
                commandOnlyOptions.end()) {
                kept.push_back(std::move(option));
            }
        }
        return kept;
    }();
    return options;
}

const cli::DesignOptionDefinition* definitionOf(std::string_view option) {
    for (const cli::DesignOptionDefinition& definition : callOptions()) {
        if (definition.name == option) return &definition;
    }
    return nullptr;
}

[[noreturn]] void refuseType(const char* function, std::string_view option, const py::handle& value,
                             std::string_view wanted) {
    throw py::type_error(std::string(function) + "() argument '" + keywordOf(option) + "': " +
                         std::string(wanted) + ", not " + std::string(py::str(py::type::of(value).attr("__name__"))));
}

bool isSequence(const py::handle& value) {
    return !py::isinstance<py::str>(value) && !py::isinstance<py::bytes>(value) &&
           !py::isinstance<py::bytearray>(value) && !py::isinstance<py::dict>(value) &&
           py::isinstance<py::iterable>(value);
}

// A text, an integer or a real number, or nothing when `value` is none of them.
std::optional<std::variant<std::string, double>> scalarOf(const py::handle& value) {
    if (py::isinstance<py::str>(value)) {
        Py_ssize_t size = 0;
        const char* utf8 = PyUnicode_AsUTF8AndSize(value.ptr(), &size);
        if (utf8 == nullptr) throw py::error_already_set();
        return std::string(utf8, static_cast<std::size_t>(size));
    }
    if (PyBool_Check(value.ptr())) return std::nullopt;
    if (PyIndex_Check(value.ptr()) && !PyFloat_Check(value.ptr())) {
        return std::string(py::str(py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()))));
    }
    if (PyFloat_Check(value.ptr()) || py::hasattr(value, "__float__")) {
        const double number = PyFloat_AsDouble(value.ptr());
        if (number == -1.0 && PyErr_Occurred()) throw py::error_already_set();
        return number;
    }
    return std::nullopt;
}

// The values of one argument; a sequence gives each of its items, and no more than
// the command line takes in one option (an endless iterator is refused too).
void appendValues(std::vector<OptionValue>& values, const char* function, const std::string& option,
                  const py::handle& value) {
    const cli::DesignOptionDefinition& definition = *definitionOf(option);
    if (!definition.takesValue) {
        if (!PyBool_Check(value.ptr())) refuseType(function, option, value, "True or False");
        if (value.ptr() == Py_True) values.push_back({option, std::string()});
        return;
    }
    auto appendScalar = [&](const py::handle& item) {
        const auto scalar = scalarOf(item);
        if (!scalar) refuseType(function, option, item, "a number or a text");
        values.push_back({option, *scalar});
    };
    if (!isSequence(value)) return appendScalar(value);
    const auto refuseLength = [&] {
        throw py::value_error(std::string(function) + "() argument '" + keywordOf(option) + "': more than " +
                              std::to_string(engine::maximumListValues) + " values");
    };
    const Py_ssize_t length = PyObject_LengthHint(value.ptr(), 0);
    if (length < 0) throw py::error_already_set();
    if (length > static_cast<Py_ssize_t>(engine::maximumListValues)) refuseLength();
    std::size_t count = 0;
    for (const py::handle item : value) {
        if (count++ == engine::maximumListValues) refuseLength();
        if (isSequence(item)) refuseType(function, option, item, "a number or a text in the sequence");
        appendScalar(item);
    }
}

// The value of one argument, a Python error in it told with the argument's name.
void appendArgument(std::vector<OptionValue>& values, const char* function, const std::string& option,
                    const py::handle& value) {
    try {
        appendValues(values, function, option, value);
    } catch (py::error_already_set& error) {
        if (!error.matches(PyExc_ValueError) && !error.matches(PyExc_OverflowError)) throw;
        throw py::value_error(std::string(function) + "() argument '" + keywordOf(option) + "': " +
                              std::string(py::str(error.value())));
    }
}

}  // namespace

std::vector<OptionValue> optionValuesOf(const char* function, const py::args& args, const py::kwargs& kwargs) {
    if (args.size() > positionalOptions.size()) {
        throw py::type_error(std::string(function) + "() takes at most 5 positional arguments (" +
                             std::to_string(args.size()) + " given)");
    }
    std::vector<std::string> given;
    std::vector<OptionValue> values;
    for (std::size_t i = 0; i < args.size(); ++i) {
        given.emplace_back(positionalOptions[i]);
        appendArgument(values, function, given.back(), args[i]);
    }
    for (const auto& [key, value] : kwargs) {
        const std::string keyword = py::str(key);
        const std::string option = optionOf(keyword);
        if (definitionOf(option) == nullptr || keyword != keywordOf(option)) {
            throw py::type_error(std::string(function) + "() got an unexpected keyword argument '" + keyword + "'");
        }
        if (std::find(given.begin(), given.end(), option) != given.end()) {
            throw py::type_error(std::string(function) + "() got multiple values for argument '" + keyword + "'");
        }
        given.push_back(option);
        appendArgument(values, function, option, value);
    }
    for (const std::string_view required : positionalOptions) {
        if (std::find(given.begin(), given.end(), required) == given.end()) {
            throw py::type_error(std::string(function) + "() missing required argument '" + std::string(required) +
                                 "'");
        }
    }
    return values;
}

std::vector<OptionValue> optionValuesOfDesign(const char* function, const py::handle& design) {
    if (!py::isinstance<py::dict>(design)) {
        refuseType(function, "design", design, "a design (a dict of rectifier.design or rectifier.sweep)");
    }
    const py::dict record = py::reinterpret_borrow<py::dict>(design);
    std::vector<OptionValue> values;
    for (const engine::Figure& input : engine::inputFigures()) {
        const std::string key(input.key);
        if (!record.contains(key)) throw py::value_error(std::string(function) + "(): the design has no '" + key + "'");
        appendArgument(values, function, optionOf(key), record[key.c_str()]);
    }
    const std::string loadKey(engine::loadKey);
    if (record.contains(loadKey)) {
        for (const py::handle point : record[loadKey.c_str()]) {
            appendArgument(values, function, "load", point[py::str(std::string(engine::loadFigures().front().key))]);
        }
    }
    return values;
}

std::vector<std::string> commandArguments(const std::vector<OptionValue>& values) {
    std::vector<std::string> arguments = {"design"};
    for (const OptionValue& value : values) {
        std::string text;
        if (const auto* given = std::get_if<std::string>(&value.value)) {
            text = *given;
        } else {
            const double number = std::get<double>(value.value);
            if (std::isfinite(number) && std::fabs(number) < singleOverflowThreshold) {
                text = engine::readBackText(static_cast<Single>(number));
            } else {
                text = py::str(py::repr(py::float_(number)));
            }
        }
        // Joined to its option, a text is never taken for an option ("--help"); an
        // empty one follows it, which the parser then tells as an empty value.
        if (!definitionOf(value.option)->takesValue) {
            arguments.push_back("--" + value.option);
        } else if (text.empty()) {
            arguments.insert(arguments.end(), {"--" + value.option, text});
        } else {
            arguments.push_back("--" + value.option + "=" + text);
        }
    }
    return arguments;
}

std::string keywordHelp() {
    std::string help;
    for (const cli::DesignOptionDefinition& option : callOptions()) {
        help += "    " + keywordOf(option.name) + (option.takesList ? " (list)" : "") + ": ";
        std::string description = option.description;
        std::replace(description.begin(), description.end(), '\n', ' ');
        help += description + "\n";
    }
    return help;
}

}  // namespace rectifier::python
