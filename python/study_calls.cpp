#include "python/study_calls.hpp"

#include <pybind11/eval.h>
#include <pybind11/numpy.h>

#include <deque>
#include <string>

#include "engine/design_exports.hpp"
#include "engine/printable_text.hpp"
#include "engine/request_error.hpp"
#include "engine/study_figure_rows.hpp"
#include "engine/study_keys.hpp"
#include "engine/study_options.hpp"
#include "engine/study_record.hpp"
#include "engine/study_simulation.hpp"
#include "fast/fast_cutoff_solver.hpp"
#include "python/call_arguments.hpp"
#include "python/model_environment.hpp"
#include "python/module_docs.hpp"
#include "study/sampling.hpp"
#include "study/statistics_bytes.hpp"

namespace rectifier::python {

namespace {

using engine::StudyInput;

[[noreturn]] void refuseType(const char* function, const char* keyword, const char* wanted) {
    throw py::type_error(std::string(function) + "() argument '" + keyword + "': must be " + wanted);
}

bool isNumber(const py::handle& value) {
    return !py::isinstance<py::bool_>(value) && (py::isinstance<py::float_>(value) || py::isinstance<py::int_>(value));
}

// A number as the text that Python writes for it, read by the option's rule.
std::string numberText(const py::handle& value) { return py::str(value); }

std::string bandText(const char* function, const std::string& keyword, const py::handle& value) {
    if (py::isinstance<py::str>(value)) return value.cast<std::string>();
    if (isNumber(value)) return numberText(value);
    if (py::isinstance<py::tuple>(value) && py::len(value) == 2 && isNumber(value[py::int_(0)]) &&
        isNumber(value[py::int_(1)])) {
        return "-" + numberText(value[py::int_(0)]) + "/+" + numberText(value[py::int_(1)]);
    }
    refuseType(function, keyword.c_str(), "a number, a text or a pair (below, above) of numbers");
}

std::string rangeText(const char* function, const std::string& keyword, const py::handle& value) {
    if (py::isinstance<py::str>(value)) return value.cast<std::string>();
    if (isNumber(value)) return numberText(value);
    if (py::isinstance<py::tuple>(value) && py::len(value) == 2 && isNumber(value[py::int_(0)]) &&
        isNumber(value[py::int_(1)])) {
        return numberText(value[py::int_(0)]) + ":" + numberText(value[py::int_(1)]);
    }
    refuseType(function, keyword.c_str(), "a number, a text or a pair (low, high) of numbers");
}

std::vector<std::string> wordsOf(const char* function, const std::string& keyword, const py::handle& value) {
    if (py::isinstance<py::str>(value)) return {value.cast<std::string>()};
    std::vector<std::string> words;
    if (py::isinstance<py::dict>(value)) {
        for (const auto& [name, word] : py::reinterpret_borrow<py::dict>(value)) {
            if (!py::isinstance<py::str>(name) || !py::isinstance<py::str>(word)) break;
            words.push_back(name.cast<std::string>() + "=" + word.cast<std::string>());
        }
        if (words.size() == py::len(value)) return words;
    } else if (py::isinstance<py::sequence>(value)) {
        for (const py::handle word : value) {
            if (!py::isinstance<py::str>(word)) refuseType(function, keyword.c_str(), "a text or a sequence of texts");
            words.push_back(word.cast<std::string>());
        }
        return words;
    }
    refuseType(function, keyword.c_str(), "a text, a sequence of texts or a dict of texts");
}

std::string countText(const char* function, const std::string& keyword, const py::handle& value) {
    if (py::isinstance<py::int_>(value) && !py::isinstance<py::bool_>(value)) return numberText(value);
    if (py::isinstance<py::str>(value)) return value.cast<std::string>();
    refuseType(function, keyword.c_str(), "a whole number");
}

std::string numberOrText(const char* function, const std::string& keyword, const py::handle& value) {
    if (py::isinstance<py::str>(value)) return value.cast<std::string>();
    if (isNumber(value)) return numberText(value);
    refuseType(function, keyword.c_str(), "a number or a text");
}

// A call's study keywords taken out of `kwargs`, the design's left for the request.
struct StudyCall {
    engine::RequestInput design;
    StudyInput study;
};

StudyCall studyCallOf(const char* function, const py::args& args, const py::kwargs& kwargs) {
    StudyCall call;
    py::kwargs designKeywords;
    for (const auto& [key, value] : kwargs) {
        const std::string name = py::str(key);
        std::string option = name;
        std::replace(option.begin(), option.end(), '_', '-');
        // A keyword is the option's name with '_' for '-'.
        const engine::StudyOption* found = name.find('-') == std::string::npos ? engine::studyOption(option) : nullptr;
        if (found == nullptr) {
            const engine::RequestOption* designOption = engine::requestOption(option);
            if (designOption != nullptr && !designOption->takenBy(engine::ToleranceCommand)) {
                throw py::type_error(std::string(function) + "() got an unexpected keyword argument '" + name + "'");
            }
            designKeywords[key] = value;
            continue;
        }
        switch (found->value) {
            case engine::StudyValue::Band: call.study.*found->text = bandText(function, name, value); break;
            case engine::StudyValue::Range: call.study.*found->text = rangeText(function, name, value); break;
            case engine::StudyValue::Words: call.study.*found->words = wordsOf(function, name, value); break;
            case engine::StudyValue::Count: call.study.*found->text = countText(function, name, value); break;
            case engine::StudyValue::Number: call.study.*found->text = numberOrText(function, name, value); break;
        }
    }
    call.design = requestInputOf(function, args, designKeywords, CallOf::Study);
    return call;
}

engine::StudyRequest studyRequestOf(const char* function, const StudyCall& call) {
    engine::StudyRequest request;
    try {
        request = engine::readStudyRequest(call.design, call.study);
    } catch (const engine::RequestError& error) {
        throw py::value_error(engine::printableText(error.what()));
    }
    // Asked where ngspice cannot run: RuntimeError, as for simulate().
    if (const std::string whyNot = request.design.simulate ? simulatorUnavailableReason() : std::string();
        !whyNot.empty()) {
        throw std::runtime_error(std::string(function) + "(): simulate=True: " + whyNot);
    }
    return request;
}

py::object objectOf(const engine::StudyNode& node) {
    return std::visit(
        [](const auto& value) -> py::object {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return py::none();
            } else if constexpr (std::is_same_v<T, Single>) {
                return py::float_(static_cast<double>(value));
            } else if constexpr (std::is_same_v<T, std::uint64_t>) {
                return py::int_(value);
            } else if constexpr (std::is_same_v<T, std::string>) {
                return py::str(value);
            } else if constexpr (std::is_same_v<T, engine::StudyList>) {
                py::list list;
                for (const engine::StudyNode& item : value) list.append(objectOf(item));
                return list;
            } else {
                py::dict object;
                for (const auto& [key, item] : value) object[py::str(key)] = objectOf(item);
                return object;
            }
        },
        node.value);
}

// The design of a study and what its batches need, or the design's error.
struct PreparedStudy {
    engine::StudyRequest request{};
    engine::StudyResult result{};  // the design, the spreads, the limits; no corners
    std::optional<study::BuiltSupply> supply{};
    std::optional<SimulationRequest> simulation{};  // the design's, with simulate=True
    study::MonteCarloPlan plan{};
};

PreparedStudy prepared(const char* function, const StudyCall& call) {
    PreparedStudy prepared;
    prepared.request = studyRequestOf(function, call);
    FastCutoffSolver solver;
    const engine::ComputedDesign design = engine::studyDesign(prepared.request, solver);
    engine::StudyResult& result = prepared.result;
    result.designCase = design.designCase;
    result.limits = prepared.request.limits;
    result.seed = prepared.request.seed;
    if (design.result() == nullptr) {
        result.error = design.error;
        return prepared;
    }
    prepared.supply = engine::builtSupplyOf(design);
    if (prepared.request.design.simulate) prepared.simulation = engine::simulationRequestOf(design);
    result.figures = study::studiedFigures(*prepared.supply);
    result.spreads = engine::spreadsOf(prepared.request, design.designCase);
    prepared.plan = {.spreads = result.spreads,
                     .limits = prepared.request.limits,
                     .samples = prepared.request.samples,
                     .seed = prepared.request.seed};
    return prepared;
}

py::object tolerance(const py::args& args, const py::kwargs& kwargs) {
    const StudyCall call = studyCallOf("tolerance", args, kwargs);
    ModelEnvironment environment;
    const engine::StudyRequest request = studyRequestOf("tolerance", call);
    const engine::StudyResult result = engine::runStudy(request, engine::studyThreads(request));
    return objectOf(engine::studyRecord(result));
}

// The batch `batch` of the study the call's values give, as the bytes of its statistics:
// what an executor's worker runs.
py::bytes monteCarloBatch(const py::tuple& args, const py::dict& kwargs, std::uint64_t batch) {
    const StudyCall call = studyCallOf("monte_carlo", args, py::kwargs(kwargs));
    ModelEnvironment environment;
    const PreparedStudy study = prepared("monte_carlo", call);
    if (!study.supply || batch >= study::batchCount(study.plan.samples)) {
        throw py::value_error("monte_carlo(): no such batch of this study");
    }
    // A simulated batch runs its samples one at a time: the executor's workers are the
    // processes that run at once.
    if (study.simulation) {
        return py::bytes(
            study::bytesOf(engine::simulatedMonteCarlo(*study.simulation, *study.supply, study.plan, batch, 1, 1)));
    }
    FastCutoffSolver solver;
    return py::bytes(study::bytesOf(study::runBatch(*study.supply, study.plan, batch, solver)));
}

// An executor's submit: a Dask client hands over its own executor.
py::object executorOf(const py::object& given, bool& owned) {
    owned = given.is_none();
    if (owned) return py::module_::import("concurrent.futures").attr("ProcessPoolExecutor")();
    const py::object executorType = py::module_::import("concurrent.futures").attr("Executor");
    if (!py::isinstance(given, executorType) && py::hasattr(given, "get_executor")) {
        return given.attr("get_executor")();
    }
    if (!py::hasattr(given, "submit")) {
        throw py::type_error(
            "monte_carlo() argument 'executor': must be a concurrent.futures.Executor or a Dask "
            "distributed.Client");
    }
    return given;
}

// Every batch submitted, a few per worker in flight at once, their statistics merged in
// the batches' order as they come back.
study::PartialStatistics mergedBatches(const py::object& executor, const py::tuple& args, const py::dict& kwargs,
                                       const study::MonteCarloPlan& plan, ModelEnvironment& environment) {
    constexpr std::size_t inFlight = 256;
    const py::object task = py::module_::import("rectifier").attr("_monte_carlo_batch");
    const std::uint64_t batches = study::batchCount(plan.samples);
    study::PartialStatistics merged = study::emptyStatistics(plan);
    std::deque<py::object> pending;
    std::uint64_t next = 0;
    while (next < batches || !pending.empty()) {
        py::bytes bytes;
        environment.asCaller([&] {
            while (next < batches && pending.size() < inFlight)
                pending.push_back(executor.attr("submit")(task, args, kwargs, next++));
            bytes = pending.front().attr("result")();
            pending.pop_front();
        });
        try {
            study::mergeFollowing(merged, study::statisticsOf(std::string_view(bytes)));
        } catch (const std::invalid_argument& error) {
            throw py::value_error(std::string("monte_carlo(): a worker's batch: ") + error.what());
        }
    }
    return merged;
}

py::object monteCarlo(const py::args& args, const py::kwargs& given) {
    py::kwargs kwargs = given;
    py::object executor = py::none();
    if (kwargs.contains("executor")) executor = kwargs.attr("pop")("executor");
    const StudyCall call = studyCallOf("monte_carlo", args, kwargs);
    ModelEnvironment environment;
    PreparedStudy study = prepared("monte_carlo", call);
    if (study.request.samples == 0) throw py::value_error("monte_carlo(): samples: the number of samples is needed");
    if (!study.supply) throw py::value_error("monte_carlo(): the design has no results (" + study.result.error + ")");
    bool owned = false;
    py::object pool;
    environment.asCaller([&] { pool = executorOf(executor, owned); });
    try {
        study.result.monteCarlo = mergedBatches(pool, args, kwargs, study.plan, environment);
        study.result.simulated = study.simulation.has_value();
    } catch (...) {
        if (owned) environment.asCaller([&] { pool.attr("shutdown")(py::arg("cancel_futures") = true); });
        throw;
    }
    if (owned) environment.asCaller([&] { pool.attr("shutdown")(); });
    const engine::StudyNode record = engine::studyRecord(study.result);
    for (const auto& [key, node] : std::get<engine::StudyObject>(record.value)) {
        if (key == engine::study_keys::monteCarlo) return objectOf(node);
    }
    return py::none();
}

// The samples `first` to `first + count` themselves, as NumPy columns: each parameter,
// each figure (NaN where the sample failed) and `failed`.
py::dict monteCarloSamples(const py::args& args, const py::kwargs& given) {
    py::kwargs kwargs = given;
    std::uint64_t first = 0;
    std::uint64_t count = 0;
    if (kwargs.contains("first")) first = kwargs.attr("pop")("first").cast<std::uint64_t>();
    if (kwargs.contains("count")) count = kwargs.attr("pop")("count").cast<std::uint64_t>();
    const StudyCall call = studyCallOf("monte_carlo_samples", args, kwargs);
    ModelEnvironment environment;
    const PreparedStudy study = prepared("monte_carlo_samples", call);
    if (!study.supply) throw py::value_error("monte_carlo_samples(): the design has no results");
    if (study.simulation) throw py::value_error("monte_carlo_samples(): the closed form's samples: not simulate=True");
    const std::uint64_t samples = study.plan.samples;
    if (first > samples) first = samples;
    count = std::min(count == 0 ? samples - first : count, samples - first);
    const auto rows = static_cast<py::ssize_t>(count);
    std::vector<py::array_t<float>> parameters;
    std::vector<py::array_t<float>> figures;
    for (std::size_t p = 0; p < study::parameterCount; ++p) parameters.emplace_back(rows);
    for (std::size_t f = 0; f < study::figureCount; ++f) figures.emplace_back(rows);
    py::array_t<bool> failed(rows);
    FastCutoffSolver solver;
    std::uint64_t row = 0;
    for (std::uint64_t batch = first / study::batchSize; row < count; ++batch) {
        study::SampleStream stream(study.plan.seed, batch);
        for (std::uint64_t k = 0; k < study::batchSize && row < count; ++k) {
            const study::Deviation deviation = study::drawDeviation(study.plan.spreads, stream);
            if (batch * study::batchSize + k < first) continue;
            const std::optional<study::FigureValues> values = study::figuresAt(*study.supply, deviation, solver);
            for (std::size_t p = 0; p < study::parameterCount; ++p) parameters[p].mutable_at(row) = deviation[p];
            for (std::size_t f = 0; f < study::figureCount; ++f) {
                figures[f].mutable_at(row) = values ? (*values)[f] : std::numeric_limits<float>::quiet_NaN();
            }
            failed.mutable_at(row) = !values;
            ++row;
        }
    }
    py::dict columns;
    for (std::size_t p = 0; p < study::parameterCount; ++p)
        columns[py::str(study::parameterKeys[p].data(), study::parameterKeys[p].size())] = parameters[p];
    for (const study::Figure figure : study.result.figures) {
        const std::string_view key = engine::studyFigureKey(figure);
        columns[py::str(key.data(), key.size())] = figures[study::indexOf(figure)];
    }
    columns["failed"] = failed;
    return columns;
}

}  // namespace

void defineStudyCalls(py::module_& module) {
    const std::string keywords = keywordHelp();
    module.def("tolerance", &tolerance, (toleranceDoc() + keywords).c_str());
    module.def("monte_carlo", &monteCarlo, monteCarloDoc().c_str());
    module.def("monte_carlo_samples", &monteCarloSamples, monteCarloSamplesDoc);
    module.def("_batch_statistics", &monteCarloBatch, py::arg("args"), py::arg("kwargs"), py::arg("batch"),
               "_batch_statistics(args, kwargs, batch) -> bytes\n\nOne batch of monte_carlo(*args, **kwargs), "
               "as its statistics.");
    // What the executors' workers run: a Python function of this module, which pickle and
    // Dask send by its name (a built-in function of an extension cannot be pickled).
    py::exec(R"(
def _monte_carlo_batch(args, kwargs, batch):
    "One batch of monte_carlo(*args, **kwargs), as its statistics: what an executor's worker runs."
    return _batch_statistics(args, kwargs, batch)
)",
             module.attr("__dict__"));
}

}  // namespace rectifier::python
