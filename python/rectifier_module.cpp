// The Python module `rectifier`: the command line's designs, sweeps, picture,
// netlists and simulations, as dicts with the JSON output's keys and texts.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <vector>

#include "cli/command_line.hpp"
#include "cli/design_exports.hpp"
#include "cli/design_record.hpp"
#include "cli/printable_text.hpp"
#include "cli/sweep.hpp"
#include "cli/usage_error.hpp"
#include "fast/fast_cutoff_solver.hpp"
#include "plot/svg_plot.hpp"
#include "python/call_arguments.hpp"
#include "python/model_environment.hpp"
#include "python/module_docs.hpp"
#include "simulation/simulator.hpp"

namespace rectifier::python {

namespace {

// The sweep of a call's values; a refused value raises ValueError with the command
// line's message.
cli::DesignSweep sweepOf(const std::vector<OptionValue>& values) {
    try {
        return cli::readDesignOptions(cli::parseCommandLine(commandArguments(values)).design);
    } catch (const cli::UsageError& error) {
        throw py::value_error(cli::printableText(error.what()));
    }
}

py::object objectOf(const cli::FieldValue& value) {
    if (const auto* number = std::get_if<Single>(&value)) return py::float_(static_cast<double>(*number));
    if (const auto* text = std::get_if<std::string_view>(&value)) return py::str(text->data(), text->size());
    return py::none();
}

py::dict dictOf(const cli::FieldRecord& record) {
    py::dict object;
    for (const cli::NamedField& field : record) object[py::str(field.name.data(), field.name.size())] = objectOf(field.value);
    return object;
}

// The design as a dict with the keys and values of its JSON object, in its order.
py::dict dictOf(const cli::ComputedDesign& design, bool simulated) {
    const cli::DesignRecord record = cli::designRecord(design, simulated);
    py::dict object = dictOf(record.fields);
    py::list load;
    for (const cli::FieldRecord& point : record.load) load.append(dictOf(point));
    object[py::str(cli::loadKey.data(), cli::loadKey.size())] = load;
    object[py::str(cli::errorKey.data(), cli::errorKey.size())] = objectOf(record.error);
    return object;
}

// Every design of the sweep, in its order, handed to `take` as it is computed, the
// angles found by the command line's solver; a signal Python has caught (Ctrl-C)
// stops the sweep with its exception.
template <typename Take>
void computeEach(const cli::DesignSweep& sweep, ModelEnvironment& environment, Take take) {
    constexpr std::size_t designsBetweenSignalChecks = 256;
    FastCutoffSolver solver;
    std::size_t computed = 0;
    cli::forEachDesignCase(sweep, [&](const cli::DesignCase& designCase) {
        if (++computed % designsBetweenSignalChecks == 0) {
            environment.asCaller([] {
                if (PyErr_CheckSignals() != 0) throw py::error_already_set();
            });
        }
        cli::ComputedDesign design = cli::computeDesignCase(designCase, sweep.loads, solver);
        take(design);
    });
}

// The one design that `values` give.
cli::ComputedDesign oneDesign(const char* function, const std::vector<OptionValue>& values,
                              ModelEnvironment& environment) {
    const cli::DesignSweep sweep = sweepOf(values);
    const std::size_t count = cli::designCount(sweep);
    if (count != 1) {
        throw py::value_error(std::string(function) + "() computes one design; these values make " +
                              std::to_string(count) + ": rectifier.sweep() computes several");
    }
    cli::ComputedDesign design;
    computeEach(sweep, environment, [&](cli::ComputedDesign& computed) { design = std::move(computed); });
    return design;
}

py::dict design(const py::args& args, const py::kwargs& kwargs) {
    const std::vector<OptionValue> values = optionValuesOf("design", args, kwargs);
    ModelEnvironment environment;
    return dictOf(oneDesign("design", values, environment), false);
}

py::list sweep(const py::args& args, const py::kwargs& kwargs) {
    const std::vector<OptionValue> values = optionValuesOf("sweep", args, kwargs);
    ModelEnvironment environment;
    const cli::DesignSweep sweep = sweepOf(values);
    py::list designs;
    computeEach(sweep, environment, [&](const cli::ComputedDesign& design) { designs.append(dictOf(design, false)); });
    return designs;
}

std::string plotSvg(const py::iterable& designs) {
    std::vector<std::vector<OptionValue>> given;
    for (const py::handle design : designs) given.push_back(optionValuesOfDesign("plot_svg", design));
    ModelEnvironment environment;
    std::vector<PlottedDesign> plotted;
    FastCutoffSolver solver;
    for (const std::vector<OptionValue>& values : given) {
        const cli::ComputedDesign design = oneDesign("plot_svg", values, environment);
        plotted.push_back(cli::plottedDesignOf(design, !design.load.empty(), solver));
    }
    return loadCharacteristicSvg(plotted);
}

// A design that has its results, or ValueError.
const cli::ComputedDesign& withResults(const char* function, const cli::ComputedDesign& design) {
    if (design.result() == nullptr) {
        throw py::value_error(std::string(function) + "(): the design has no results (" + design.error + ")");
    }
    return design;
}

std::string netlist(const py::handle& given) {
    const std::vector<OptionValue> values = optionValuesOfDesign("netlist", given);
    ModelEnvironment environment;
    return cli::designNetlist(withResults("netlist", oneDesign("netlist", values, environment))).text();
}

py::dict simulate(const py::handle& given) {
    const std::vector<OptionValue> values = optionValuesOfDesign("simulate", given);
    ModelEnvironment environment;
    cli::ComputedDesign design = oneDesign("simulate", values, environment);
    const SimulationRequest request = cli::simulationRequestOf(withResults("simulate", design));
    if (const std::string whyNot = simulatorUnavailableReason(); !whyNot.empty()) {
        throw std::runtime_error("simulate(): " + whyNot);
    }
    const PrivateDirectory directory;
    const SimulationOutcome outcome = simulateDesign(request, directory);
    if (!outcome.simulation) throw std::runtime_error("simulate(): " + cli::printableText(outcome.error));
    design.simulated = outcome.simulation;
    return dictOf(design, true);
}

}  // namespace

PYBIND11_MODULE(rectifier, module) {
    module.doc() = moduleDoc;
    module.attr("__version__") = RECTIFIER_VERSION;
    const std::string keywords = keywordHelp();
    module.def("design", &design, (std::string(designDoc) + keywords).c_str());
    module.def("sweep", &sweep, (std::string(sweepDoc) + keywords).c_str());
    module.def("plot_svg", &plotSvg, py::arg("designs"), plotSvgDoc);
    module.def("netlist", &netlist, py::arg("design"), netlistDoc);
    module.def("simulate", &simulate, py::arg("design"), simulateDoc);
}

}  // namespace rectifier::python
