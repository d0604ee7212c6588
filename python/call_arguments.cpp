#include "python/call_arguments.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/design_record.hpp"
#include "engine/figures.hpp"
#include "engine/request_options.hpp"
#include "engine/value_list.hpp"

namespace rectifier::python {

namespace {

// The positional arguments, in the order of a design's inputs.
constexpr std::array<std::string_view, 5> positionalOptions = {"circuit", "voltage", "current", "core", "ripple"};

// The smallest double that rounds to infinity as a Single: FLT_MAX plus half its ulp.
constexpr double singleOverflowThreshold = 0x1.ffffffp+127;

std::string keywordOf(std::string_view option) {
    std::string keyword(option);
    std::replace(keyword.begin(), keyword.end(), '-', '_');
    return keyword;
}

// Undoes keywordOf only as long as no option name contains an underscore; such an option could not
// be found again from its keyword.
std::string optionOf(std::string_view keyword) {
    std::string option(keyword);
    std::replace(option.begin(), option.end(), '_', '-');
    return option;
}

// The given parts a study takes, as `rectifier check` does, in place of U0 and the ripple.
constexpr std::array<std::string_view, 2> givenPartOptions = {"winding-voltage", "capacitance"};

bool isGivenPart(std::string_view name) {
    return std::find(givenPartOptions.begin(), givenPartOptions.end(), name) != givenPartOptions.end();
}

// The option a call may give by that long name, or null.
const engine::RequestOption* callOption(std::string_view name, CallOf call) {
    const engine::RequestOption* option = engine::requestOption(name);
    if (option == nullptr) return nullptr;
    return option->takenBy(engine::Python) || (call == CallOf::Study && isGivenPart(name)) ? option : nullptr;
}

// Whether a study's call gives the parts, so that U0 and the ripple are not asked for.
bool givesParts(const py::kwargs& kwargs, CallOf call) {
    if (call != CallOf::Study) return false;
    for (const auto& [key, value] : kwargs) {
        if (isGivenPart(optionOf(std::string(py::str(key))))) return true;
    }
    return false;
}

[[noreturn]] void refuseType(const char* function, std::string_view option, const py::handle& value,
                             std::string_view wanted) {
    throw py::type_error(std::string(function) + "() argument '" + keywordOf(option) + "': " + std::string(wanted) +
                         ", not " + std::string(py::str(py::type::of(value).attr("__name__"))));
}

// Texts, bytes and dicts can be iterated too, but must not be split into characters or keys. They
// go on to scalarOf, which takes the text and refuses the others.
bool isSequence(const py::handle& value) {
    return !py::isinstance<py::str>(value) && !py::isinstance<py::bytes>(value) &&
           !py::isinstance<py::bytearray>(value) && !py::isinstance<py::dict>(value) &&
           py::isinstance<py::iterable>(value);
}

// Whether the value's type converts to float itself (__float__), as a NumPy scalar or
// 0-d array does; float() prefers that to __index__.
bool hasFloat(const py::handle& value) {
    const PyNumberMethods* number = Py_TYPE(value.ptr())->tp_as_number;
    return number != nullptr && number->nb_float != nullptr;
}

// A real number as the request takes it: its nearest Single, or where that is not
// finite the text Python writes for it, which the request refuses as the command
// line would ("inf", "1e+39").
engine::GivenValue realValueOf(double number) {
    if (std::isfinite(number) && std::fabs(number) < singleOverflowThreshold) return static_cast<Single>(number);
    return std::string(py::str(py::repr(py::float_(number))));
}

// A text (its UTF-8 as given), an integer (its decimal text) or a real number, or
// nothing when `value` is none of them. An exception of the value's own conversion
// goes on as it was raised.
std::optional<engine::GivenValue> scalarOf(const py::handle& value) {
    if (py::isinstance<py::str>(value)) {
        Py_ssize_t size = 0;
        const char* utf8 = PyUnicode_AsUTF8AndSize(value.ptr(), &size);
        if (utf8 == nullptr) throw py::error_already_set();
        return std::string(utf8, static_cast<std::size_t>(size));
    }
    if (PyBool_Check(value.ptr())) return std::nullopt;
    if (PyFloat_Check(value.ptr()) || (hasFloat(value) && !PyLong_Check(value.ptr()))) {
        const double number = PyFloat_AsDouble(value.ptr());
        if (number == -1.0 && PyErr_Occurred()) throw py::error_already_set();
        return realValueOf(number);
    }
    if (PyIndex_Check(value.ptr())) {
        PyObject* integer = PyNumber_Index(value.ptr());
        if (integer == nullptr) throw py::error_already_set();
        return std::string(py::str(py::reinterpret_steal<py::object>(integer)));
    }
    return std::nullopt;
}

// The values of one argument into its option's field; a sequence gives each of its
// items, and no more than the command line takes in one option (an endless iterator
// is refused too).
void takeValues(engine::RequestInput& input, const char* function, const engine::RequestOption& option,
                const py::handle& value) {
    if (option.isFlag()) {
        if (!PyBool_Check(value.ptr())) refuseType(function, option.name, value, "True or False");
        input.*std::get<bool engine::RequestInput::*>(option.field) = value.ptr() == Py_True;
        return;
    }
    if (const auto* text = std::get_if<std::string engine::RequestInput::*>(&option.field)) {
        // A one-text option (the regulator's name): a str, as the command line's text.
        if (!py::isinstance<py::str>(value)) refuseType(function, option.name, value, "a text");
        input.** text = py::str(value);
        return;
    }
    engine::GivenValues& values = input.*std::get<engine::GivenValues engine::RequestInput::*>(option.field);
    auto takeScalar = [&](const py::handle& item) {
        auto scalar = scalarOf(item);
        if (!scalar) refuseType(function, option.name, item, "a number or a text");
        values.push_back(std::move(*scalar));
    };
    if (!isSequence(value)) return takeScalar(value);
    const auto refuseLength = [&] {
        throw py::value_error(std::string(function) + "() argument '" + keywordOf(option.name) + "': more than " +
                              std::to_string(engine::maximumListValues) + " values");
    };
    const Py_ssize_t length = PyObject_LengthHint(value.ptr(), 0);
    if (length < 0) throw py::error_already_set();
    if (length > static_cast<Py_ssize_t>(engine::maximumListValues)) refuseLength();
    std::size_t count = 0;
    for (const py::handle item : value) {
        if (count++ == engine::maximumListValues) refuseLength();
        if (isSequence(item)) refuseType(function, option.name, item, "a number or a text in the sequence");
        takeScalar(item);
    }
}

// The value of one argument; a ValueError or OverflowError of its conversion becomes
// the cause of one that names the argument, any other exception goes on as it is.
void takeArgument(engine::RequestInput& input, const char* function, const engine::RequestOption& option,
                  const py::handle& value) {
    try {
        takeValues(input, function, option, value);
    } catch (py::error_already_set& error) {
        if (!error.matches(PyExc_ValueError) && !error.matches(PyExc_OverflowError)) throw;
        const std::string message = std::string(function) + "() argument '" + keywordOf(option.name) +
                                    "': " + std::string(py::str(error.value()));
        error.restore();
        py::raise_from(PyExc_ValueError, message.c_str());
        throw py::error_already_set();
    }
}

}  // namespace

engine::RequestInput requestInputOf(const char* function, const py::args& args, const py::kwargs& kwargs, CallOf call) {
    if (args.size() > positionalOptions.size()) {
        throw py::type_error(std::string(function) + "() takes at most 5 positional arguments (" +
                             std::to_string(args.size()) + " given)");
    }
    std::array<bool, positionalOptions.size()> givenPositional{};
    std::vector<const engine::RequestOption*> given;
    engine::RequestInput input;
    for (std::size_t i = 0; i < args.size(); ++i) {
        given.push_back(engine::requestOption(positionalOptions[i]));
        givenPositional[i] = true;
        takeArgument(input, function, *given.back(), args[i]);
    }
    for (const auto& [key, value] : kwargs) {
        const std::string keyword = py::str(key);
        const engine::RequestOption* option = callOption(optionOf(keyword), call);
        if (option == nullptr || keyword != keywordOf(option->name)) {
            throw py::type_error(std::string(function) + "() got an unexpected keyword argument '" + keyword + "'");
        }
        if (std::find(given.begin(), given.end(), option) != given.end()) {
            throw py::type_error(std::string(function) + "() got multiple values for argument '" + keyword + "'");
        }
        given.push_back(option);
        const auto positional = std::find(positionalOptions.begin(), positionalOptions.end(), option->name);
        if (positional != positionalOptions.end()) givenPositional[positional - positionalOptions.begin()] = true;
        takeArgument(input, function, *option, value);
    }
    const bool parts = givesParts(kwargs, call);
    for (std::size_t i = 0; i < positionalOptions.size(); ++i) {
        const bool delivered = positionalOptions[i] == "voltage" || positionalOptions[i] == "ripple";
        if (!givenPositional[i] && !(parts && delivered)) {
            throw py::type_error(std::string(function) + "() missing required argument '" +
                                 std::string(positionalOptions[i]) + "'");
        }
    }
    return input;
}

engine::RequestInput requestInputOfDesign(const char* function, const py::handle& design) {
    if (!py::isinstance<py::dict>(design)) {
        refuseType(function, "design", design, "a design (a dict of rectifier.design or rectifier.sweep)");
    }
    const py::dict record = py::reinterpret_borrow<py::dict>(design);
    engine::RequestInput input;
    for (const engine::Figure& figure : engine::inputFigures()) {
        const std::string key(figure.key);
        if (!record.contains(key)) throw py::value_error(std::string(function) + "(): the design has no '" + key + "'");
        // An input the design was not given (the negative rail of another circuit, no
        // mains voltage) is None, and no option.
        if (record[key.c_str()].is_none()) continue;
        const std::string option = figure.option.empty() ? optionOf(key) : std::string(figure.option);
        takeArgument(input, function, *engine::requestOption(option), record[key.c_str()]);
    }
    const std::string loadKey(engine::loadKey);
    if (record.contains(loadKey)) {
        const py::str currentKey(std::string(engine::loadFigures().front().key));
        for (const py::handle point : record[loadKey.c_str()]) {
            takeArgument(input, function, *engine::requestOption("load"), point[currentKey]);
        }
    }
    return input;
}

void takeBenchKeywords(engine::RequestInput& input, const char* function, const py::kwargs& kwargs) {
    for (const auto& [key, value] : kwargs) {
        const std::string keyword = py::str(key);
        const engine::RequestOption* option = engine::requestOption(optionOf(keyword));
        if (option == nullptr || !option->takenBy(engine::PythonBench) || keyword != keywordOf(option->name)) {
            throw py::type_error(std::string(function) + "() got an unexpected keyword argument '" + keyword + "'");
        }
        takeArgument(input, function, *option, value);
    }
}

std::string keywordHelp(engine::Face face) {
    std::string help;
    for (const engine::RequestOption& option : engine::requestOptions()) {
        if (!option.takenBy(face)) continue;
        // The bench's parts take one value each.
        help += "    " + keywordOf(option.name) +
                (option.isList() && !option.takenBy(engine::PythonBench) ? " (list)" : "") + ": ";
        help += engine::optionDescription(option) + "\n";
    }
    return help;
}

}  // namespace rectifier::python
