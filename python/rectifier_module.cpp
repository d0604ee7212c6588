// The Python module `rectifier`: the command line's designs, sweeps, picture,
// netlists and simulations, as dicts with the JSON output's keys and texts.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/design_exports.hpp"
#include "engine/design_record.hpp"
#include "engine/parts_record.hpp"
#include "engine/printable_text.hpp"
#include "engine/sweep.hpp"
#include "engine/request_error.hpp"
#include "fast/fast_cutoff_solver.hpp"
#include "platform/standard_streams.hpp"
#include "plot/svg_plot.hpp"
#include "python/call_arguments.hpp"
#include "python/model_environment.hpp"
#include "python/module_docs.hpp"
#include "simulation/simulator.hpp"

namespace rectifier::python {

namespace {

// The sweep of a call's values; a refused value raises ValueError with the command
// line's message.
engine::DesignRequest sweepOf(const engine::RequestInput& values) {
    try {
        return engine::readDesignRequest(values);
    } catch (const engine::RequestError& error) {
        throw py::value_error(engine::printableText(error.what()));
    }
}

py::object objectOf(const engine::FieldValue& value) {
    if (const auto* number = std::get_if<Single>(&value)) return py::float_(static_cast<double>(*number));
    if (const auto* text = std::get_if<std::string_view>(&value)) return py::str(text->data(), text->size());
    return py::none();
}

// Makes the dicts of designs, each key's str made once for all of them (the keys are
// the record's names, which live as long as the program).
class DictMaker {
public:
    // The design as a dict with the keys and values of its JSON object, in its order.
    py::dict of(const engine::ComputedDesign& design, bool simulated) {
        const engine::DesignRecord record = engine::designRecord(design, simulated);
        py::dict object = of(record.fields);
        if (record.warnings) set(object, engine::warningsKey, listOf(*record.warnings));
        if (record.parts) {
            py::list parts;
            for (const engine::FieldRecord& part : *record.parts) parts.append(of(part));
            set(object, engine::partsKey, parts);
            set(object, engine::partsWarningsKey, listOf(*record.partsWarnings));
        }
        py::list load(record.load.size());
        for (std::size_t i = 0; i < record.load.size(); ++i) load[i] = of(record.load[i]);
        set(object, engine::loadKey, load);
        set(object, engine::errorKey, objectOf(record.error));
        return object;
    }

private:
    static py::list listOf(const std::vector<std::string>& texts) {
        py::list list;
        for (const std::string& text : texts) list.append(py::str(text));
        return list;
    }

    py::dict of(const engine::FieldRecord& record) {
        py::dict object;
        for (const engine::NamedField& field : record) set(object, field.name, objectOf(field.value));
        return object;
    }

    void set(py::dict& object, std::string_view name, const py::object& value) {
        if (PyDict_SetItem(object.ptr(), key(name).ptr(), value.ptr()) != 0) throw py::error_already_set();
    }

    const py::object& key(std::string_view name) {
        auto found = keys_.find(name.data());
        if (found == keys_.end()) found = keys_.emplace(name.data(), py::str(name.data(), name.size())).first;
        return found->second;
    }

    std::unordered_map<const char*, py::object> keys_;
};

// Every design of the sweep, in its order, handed to `take` as it is computed, the
// angles found by the command line's solver; a signal Python has caught (Ctrl-C)
// stops the sweep with its exception. The handlers run before a design once the
// designs since they last ran have made 256 solutions, a design and each of its
// load points one: designs of many load points are stopped after one of them, not 256.
template <typename Take>
void computeEach(const engine::DesignRequest& sweep, ModelEnvironment& environment, Take take) {
    constexpr std::size_t solutionsBetweenSignalChecks = 256;
    const std::size_t solutionsOfDesign = 1 + sweep.loads.size();
    FastCutoffSolver solver;
    std::size_t solutions = 0;
    engine::forEachDesignCase(sweep, [&](const engine::DesignCase& designCase) {
        solutions += solutionsOfDesign;
        if (solutions >= solutionsBetweenSignalChecks) {
            solutions = 0;
            environment.asCaller([] {
                if (PyErr_CheckSignals() != 0) throw py::error_already_set();
            });
        }
        engine::ComputedDesign design = engine::computeDesignCase(designCase, sweep.loads, solver);
        take(design);
    });
}

// The sweep of the one design that `values` give.
engine::DesignRequest oneDesignSweep(const char* function, const engine::RequestInput& values) {
    engine::DesignRequest sweep = sweepOf(values);
    const std::size_t count = engine::designCount(sweep);
    if (count != 1) {
        throw py::value_error(std::string(function) + "() computes one design; these values make " +
                              std::to_string(count) + ": rectifier.sweep() computes several");
    }
    return sweep;
}

engine::ComputedDesign computedDesign(const engine::DesignRequest& sweep, ModelEnvironment& environment) {
    engine::ComputedDesign design;
    computeEach(sweep, environment, [&](engine::ComputedDesign& computed) { design = std::move(computed); });
    return design;
}

// The one design that `values` give.
engine::ComputedDesign oneDesign(const char* function, const engine::RequestInput& values,
                              ModelEnvironment& environment) {
    return computedDesign(oneDesignSweep(function, values), environment);
}

py::dict design(const py::args& args, const py::kwargs& kwargs) {
    const engine::RequestInput values = requestInputOf("design", args, kwargs);
    ModelEnvironment environment;
    return DictMaker().of(oneDesign("design", values, environment), false);
}

// The cyclic garbage collector paused for the length of a sweep, as it was before
// after it: the sweep's dicts, lists and floats hold no cycles, and the collector
// would scan the growing list of them again and again (a quarter of a long sweep's
// time). The lock on the interpreter is held throughout, so no other thread is affected.
class CollectorPause {
public:
    CollectorPause() : wasEnabled_(PyGC_Disable() != 0) {}
    ~CollectorPause() {
        if (wasEnabled_) PyGC_Enable();
    }
    CollectorPause(const CollectorPause&) = delete;
    CollectorPause& operator=(const CollectorPause&) = delete;

private:
    bool wasEnabled_;
};

py::list sweep(const py::args& args, const py::kwargs& kwargs) {
    const engine::RequestInput values = requestInputOf("sweep", args, kwargs);
    ModelEnvironment environment;
    const engine::DesignRequest sweep = sweepOf(values);
    py::list designs;
    DictMaker dicts;
    const CollectorPause pause;
    computeEach(sweep, environment, [&](const engine::ComputedDesign& design) { designs.append(dicts.of(design, false)); });
    return designs;
}

PlotAxis plotAxisOf(const std::string& axis) {
    if (axis == "absolute") return PlotAxis::Absolute;
    if (axis == "relative") return PlotAxis::Relative;
    throw py::value_error("plot_svg(): axis " + engine::printableText(axis) + ": must be absolute or relative");
}

// Every design is read, and the picture refused for more curves or points than it
// holds, before any is computed.
std::string plotSvg(const py::iterable& designs, const std::string& axis) {
    const PlotAxis plotAxis = plotAxisOf(axis);
    std::vector<engine::RequestInput> given;
    for (const py::handle design : designs) {
        if (given.size() == maxPlotCurves) {
            throw py::value_error("plot_svg(): more than " + std::to_string(maxPlotCurves) +
                                  " designs; a picture holds at most " + std::to_string(maxPlotCurves) + " curves");
        }
        given.push_back(requestInputOfDesign("plot_svg", design));
    }
    ModelEnvironment environment;
    std::vector<engine::DesignRequest> sweeps;
    std::size_t points = 0;
    for (const engine::RequestInput& values : given) {
        sweeps.push_back(oneDesignSweep("plot_svg", values));
        points += plottedPointCount(sweeps.back().loads.size());
    }
    if (const std::string refusal = plotRefusal(sweeps.size(), points); !refusal.empty()) {
        throw py::value_error("plot_svg(): " + refusal);
    }
    std::vector<PlottedDesign> plotted;
    FastCutoffSolver solver;
    for (const engine::DesignRequest& sweep : sweeps) {
        const engine::ComputedDesign design = computedDesign(sweep, environment);
        plotted.push_back(engine::plottedDesignOf(design, !design.load.empty(), solver));
    }
    return loadCharacteristicSvg(plotted, plotAxis);
}

// A design that has its results, or ValueError.
const engine::ComputedDesign& withResults(const char* function, const engine::ComputedDesign& design) {
    if (design.result() == nullptr) {
        throw py::value_error(std::string(function) + "(): the design has no results (" + design.error + ")");
    }
    return design;
}

std::string netlist(const py::handle& given) {
    const engine::RequestInput values = requestInputOfDesign("netlist", given);
    ModelEnvironment environment;
    return engine::designNetlist(withResults("netlist", oneDesign("netlist", values, environment))).text();
}

py::dict simulate(const py::handle& given) {
    const engine::RequestInput values = requestInputOfDesign("simulate", given);
    ModelEnvironment environment;
    engine::ComputedDesign design = oneDesign("simulate", values, environment);
    const SimulationRequest request = engine::simulationRequestOf(withResults("simulate", design));
    if (const std::string whyNot = simulatorUnavailableReason(); !whyNot.empty()) {
        throw std::runtime_error("simulate(): " + whyNot);
    }
    const PrivateDirectory directory;
    const SimulationOutcome outcome = simulateDesign(request, directory);
    if (!outcome.simulation) throw std::runtime_error("simulate(): " + engine::printableText(outcome.error));
    design.simulated = outcome.simulation;
    return DictMaker().of(design, true);
}

}  // namespace

PYBIND11_MODULE(rectifier, module) {
    // A closed standard stream of the interpreter must not be given the number of a
    // simulation's answer pipe.
    platform::holdClosedStandardStreams();
    // Each docstring starts with its own signature, which names the keywords that
    // *args and **kwargs take.
    py::options options;
    options.disable_function_signatures();
    module.doc() = moduleDoc;
    module.attr("__version__") = RECTIFIER_VERSION;
    const std::string keywords = keywordHelp();
    module.def("design", &design, (std::string(designDoc) + keywords).c_str());
    module.def("sweep", &sweep, (std::string(sweepDoc) + keywords).c_str());
    module.def("plot_svg", &plotSvg, py::arg("designs"), py::arg("axis") = "absolute", plotSvgDoc);
    module.def("netlist", &netlist, py::arg("design"), netlistDoc);
    module.def("simulate", &simulate, py::arg("design"), simulateDoc);
}

}  // namespace rectifier::python
