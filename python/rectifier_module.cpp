// The Python module `rectifier`: the command line's designs, sweeps, picture,
// netlists and simulations, as dicts with the JSON output's keys and texts.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/design_exports.hpp"
#include "engine/design_pipeline.hpp"
#include "engine/design_record.hpp"
#include "engine/design_simulation.hpp"
#include "engine/output_files.hpp"
#include "engine/printable_text.hpp"
#include "engine/request_error.hpp"
#include "engine/sweep.hpp"
#include "fast/fast_cutoff_solver.hpp"
#include "platform/standard_streams.hpp"
#include "plot/svg_plot.hpp"
#include "python/call_arguments.hpp"
#include "python/design_columns.hpp"
#include "python/design_dicts.hpp"
#include "python/model_environment.hpp"
#include "python/module_docs.hpp"
#include "python/study_calls.hpp"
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

// What every call shares, made when the module is loaded: the solver, whose tree and
// memos give the very bits of the plain method and so may serve every design of every
// call, and the keys of the dicts. Used only with the interpreter's lock held.
struct ModuleState {
    FastCutoffSolver solver;
    DesignDicts dicts;
};

// A call asking for simulations where ngspice cannot run them: RuntimeError, as for
// simulate().
void requireSimulator(const char* function, const engine::DesignRequest& request) {
    if (!request.simulate) return;
    if (const std::string whyNot = simulatorUnavailableReason(); !whyNot.empty()) {
        throw std::runtime_error(std::string(function) + "(): " + (request.refine ? "refine" : "simulate") +
                                 "=True: " + whyNot);
    }
}

// The failures of a sweep's simulations, each a RuntimeWarning (the command line tells
// them on standard error); the design keeps its simulated figures None.
void warnOfFailures(const std::string& failures) {
    std::size_t start = 0;
    for (std::size_t end; (end = failures.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = failures.substr(start, end - start);
        if (PyErr_WarnEx(PyExc_RuntimeWarning, line.c_str(), 1) != 0) throw py::error_already_set();
    }
}

// The wait for a simulation's child: a Ctrl-C is answered within a twentieth of a
// second by `raiseSignalled`, which raises the exception of the signal's Python
// handler (KeyboardInterrupt), and ends the child; a child ended by the Ctrl-C that its
// process group was sent is no failure, since the interpreter's own SIGINT follows
// within moments if it has not come already.
platform::ChildWait interpreterWait(const std::function<void()>& raiseSignalled) {
    platform::ChildWait wait;
    wait.meanwhileMs = 50;
    wait.meanwhile = raiseSignalled;
    wait.endsProgram = [raiseSignalled](int signal) {
        if (signal != SIGINT) return false;
        for (int look = 0; look < 10; ++look) {
            raiseSignalled();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    return wait;
}

// Runs the handlers of the signals Python has caught, in the caller's floating-point
// environment; raises the exception of one that raised (KeyboardInterrupt).
void raiseSignalledException(ModelEnvironment& environment) {
    environment.asCaller([] {
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    });
}

// Every design of the sweep, in its order, handed to `take` as it is computed, with
// its simulation where the request asks for one (`jobs` of them at once) and the lines
// of its failures; the angles found by the module's solver. A signal Python has caught
// (Ctrl-C) stops the sweep with its exception. The handlers run before a design once
// the designs since they last ran have made 256 solutions, a design and each of its
// load points one: designs of many load points are stopped after one of them, not 256.
template <typename Take>
void computeEach(const engine::DesignRequest& sweep, ModuleState& state, ModelEnvironment& environment, Take take) {
    constexpr std::size_t solutionsBetweenSignalChecks = 256;
    const std::size_t solutionsOfDesign = 1 + sweep.loads.size();
    std::size_t solutions = 0;
    std::ostringstream errors;
    engine::DiskFiles files;  // none is written: the module asks for no picture and no netlist
    engine::DesignExports exports(sweep, errors, state.solver, files);
    const engine::SweepInterruptions interruptions{
        .stopRequested = {}, .childWait = interpreterWait([&environment] { raiseSignalledException(environment); })};
    engine::DesignPipeline pipeline(
        exports, sweep.simulate ? static_cast<std::size_t>(engine::simulationJobs(sweep)) : 1,
        [&](const engine::ComputedDesign& design, const std::string& failures) { take(design, failures); },
        interruptions);
    engine::forEachDesignCase(sweep, [&](const engine::DesignCase& designCase) {
        solutions += solutionsOfDesign;
        if (solutions >= solutionsBetweenSignalChecks) {
            solutions = 0;
            raiseSignalledException(environment);
        }
        pipeline.add(engine::computeDesignCase(designCase, sweep.loads, state.solver));
    });
    pipeline.finish();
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

// The one design of `sweep`; a failed simulation raises RuntimeError, as simulate()'s.
engine::ComputedDesign computedDesign(const char* function, const engine::DesignRequest& sweep, ModuleState& state,
                                      ModelEnvironment& environment) {
    engine::ComputedDesign design;
    std::string failed;
    computeEach(sweep, state, environment, [&](const engine::ComputedDesign& computed, const std::string& failures) {
        design = computed;
        failed = failures;
    });
    if (!failed.empty()) {
        failed.pop_back();  // its line end
        throw std::runtime_error(std::string(function) + "(): " + failed);
    }
    return design;
}

// The one design that `values` give.
engine::ComputedDesign oneDesign(const char* function, const engine::RequestInput& values, ModuleState& state,
                                 ModelEnvironment& environment) {
    return computedDesign(function, oneDesignSweep(function, values), state, environment);
}

py::dict design(ModuleState& state, const py::args& args, const py::kwargs& kwargs) {
    const engine::RequestInput values = requestInputOf("design", args, kwargs);
    ModelEnvironment environment;
    const engine::DesignRequest sweep = oneDesignSweep("design", values);
    requireSimulator("design", sweep);
    return state.dicts.of(computedDesign("design", sweep, state, environment), sweep.simulate, sweep.refine);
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

// Whether the call asks for columns (columns=True), taken out of the keywords the
// request reads.
bool columnsAsked(py::kwargs& kwargs) {
    if (!kwargs.contains("columns")) return false;
    const py::object columns = kwargs["columns"];
    PyDict_DelItemString(kwargs.ptr(), "columns");
    if (!PyBool_Check(columns.ptr())) {
        throw py::type_error("sweep() argument 'columns': True or False, not " +
                             std::string(py::str(py::type::of(columns).attr("__name__"))));
    }
    return columns.ptr() == Py_True;
}

py::object sweep(ModuleState& state, const py::args& args, py::kwargs kwargs) {
    const bool columns = columnsAsked(kwargs);
    const engine::RequestInput values = requestInputOf("sweep", args, kwargs);
    ModelEnvironment environment;
    const engine::DesignRequest sweep = sweepOf(values);
    requireSimulator("sweep", sweep);
    const CollectorPause pause;
    if (columns) {
        DesignColumns table(state.dicts, engine::designCount(sweep), sweep.loads.size(), sweep.simulate, sweep.refine);
        computeEach(sweep, state, environment, [&](const engine::ComputedDesign& design, const std::string& failures) {
            table.add(design);
            environment.asCaller([&] { warnOfFailures(failures); });
        });
        return table.take();
    }
    py::list designs;
    computeEach(sweep, state, environment, [&](const engine::ComputedDesign& design, const std::string& failures) {
        designs.append(state.dicts.of(design, sweep.simulate, sweep.refine));
        environment.asCaller([&] { warnOfFailures(failures); });
    });
    return designs;
}

PlotAxis plotAxisOf(const std::string& axis) {
    if (axis == "absolute") return PlotAxis::Absolute;
    if (axis == "relative") return PlotAxis::Relative;
    throw py::value_error("plot_svg(): axis " + engine::printableText(axis) + ": must be absolute or relative");
}

// Every design is read, and the picture refused for more curves or points than it
// holds, before any is computed.
std::string plotSvg(ModuleState& state, const py::iterable& designs, const std::string& axis) {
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
    for (const engine::DesignRequest& sweep : sweeps) {
        const engine::ComputedDesign design = computedDesign("plot_svg", sweep, state, environment);
        plotted.push_back(engine::plottedDesignOf(design, !design.load.empty(), state.solver));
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

std::string netlist(ModuleState& state, const py::handle& given, const py::kwargs& parts) {
    engine::RequestInput values = requestInputOfDesign("netlist", given);
    takeBenchKeywords(values, "netlist", parts);
    ModelEnvironment environment;
    return engine::designNetlist(withResults("netlist", oneDesign("netlist", values, state, environment))).text();
}

py::dict simulate(ModuleState& state, const py::handle& given, const py::kwargs& parts) {
    engine::RequestInput values = requestInputOfDesign("simulate", given);
    takeBenchKeywords(values, "simulate", parts);
    ModelEnvironment environment;
    engine::ComputedDesign design = oneDesign("simulate", values, state, environment);
    const SimulationRequest request = engine::simulationRequestOf(withResults("simulate", design));
    std::optional<SimulationOutcome> outcome;
    {
        const py::gil_scoped_release othersRun;
        if (const std::string whyNot = engine::simulationUnavailableReason(); !whyNot.empty()) {
            const py::gil_scoped_acquire held;
            throw std::runtime_error("simulate(): " + whyNot);
        }
        const engine::SimulationFolder folder;
        // The lock is taken again only to run Python's signal handlers.
        outcome = engine::simulateDesign(request, folder, interpreterWait([&environment] {
                                             const py::gil_scoped_acquire held;
                                             raiseSignalledException(environment);
                                         }));
    }
    if (!outcome) throw std::runtime_error("simulate(): the simulation was ended");
    if (!outcome->simulation) throw std::runtime_error("simulate(): " + engine::printableText(outcome->error));
    design.simulated = outcome->simulation;
    return state.dicts.of(design, true, false);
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
    const auto state = std::make_shared<ModuleState>();
    module.def(
        "design", [state](const py::args& args, const py::kwargs& kwargs) { return design(*state, args, kwargs); },
        (std::string(designDoc) + keywords).c_str());
    module.def(
        "sweep", [state](const py::args& args, const py::kwargs& kwargs) { return sweep(*state, args, kwargs); },
        (std::string(sweepDoc) + keywords).c_str());
    module.def(
        "plot_svg",
        [state](const py::iterable& designs, const std::string& axis) { return plotSvg(*state, designs, axis); },
        py::arg("designs"), py::arg("axis") = "absolute", plotSvgDoc);
    const std::string benchKeywords = keywordHelp(engine::PythonBench);
    module.def(
        "netlist",
        [state](const py::handle& design, const py::kwargs& parts) { return netlist(*state, design, parts); },
        py::arg("design"), (std::string(netlistDoc) + benchKeywords).c_str());
    module.def(
        "simulate",
        [state](const py::handle& design, const py::kwargs& parts) { return simulate(*state, design, parts); },
        py::arg("design"), (std::string(simulateDoc) + benchKeywords).c_str());
    defineStudyCalls(module);
}

}  // namespace rectifier::python
