// The simulator on ngspice's shared library, opened with dlopen so that the program
// runs, and says why it cannot simulate, on a machine without ngspice.

#include "simulation/simulator.hpp"

#include <dlfcn.h>
#include <ngspice/sharedspice.h>

#include <cfenv>
#include <cstdlib>
#include <string_view>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RECTIFIER_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define RECTIFIER_LEAK_CHECKED 1
#endif

#ifdef RECTIFIER_LEAK_CHECKED
// ngspice keeps allocations of its own to the end of the process (its parser, its
// plots); the leak check of a sanitizer build looks at the program's memory only.
extern "C" const char* __lsan_default_suppressions() { return "leak:libngspice.so\n"; }
#endif

namespace rectifier {

namespace {

// The entry points of the library and what its callbacks have reported.
class NgspiceLibrary {
public:
    // The library, loaded and initialised once; nothing when it cannot be loaded.
    static NgspiceLibrary* instance(std::string& whyNot) {
        static NgspiceLibrary library;
        whyNot = library.loadError_;
        return library.loadError_.empty() ? &library : nullptr;
    }

    bool command(const std::string& text) {
        std::string line = text;
        return command_(line.data()) == 0 && !exited_;
    }

    bool loadCircuit(const std::vector<std::string>& lines) {
        std::vector<std::string> copies = lines;
        std::vector<char*> pointers;
        for (std::string& line : copies) pointers.push_back(line.data());
        pointers.push_back(nullptr);
        return circuit_(pointers.data()) == 0 && !exited_;
    }

    std::optional<double> scalar(const std::string& name) {
        std::string vectorName = name;
        const pvector_info vector = vectorInfo_(vectorName.data());
        if (vector == nullptr || vector->v_realdata == nullptr || vector->v_length < 1) return std::nullopt;
        return vector->v_realdata[0];
    }

    void forgetErrors() { errors_.clear(); }
    const std::string& errors() const { return errors_; }
    bool exited() const { return exited_; }

private:
    // The library's name: the default, or the one the environment gives instead.
    static const char* libraryName() {
        const char* name = secure_getenv(ngspiceLibraryVariable);
        return name != nullptr && *name != '\0' ? name : ngspiceLibraryName;
    }

    NgspiceLibrary() {
        const char* name = libraryName();
        handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) {
            loadError_ = std::string("ngspice is not installed (") + dlerror() + ")";
            return;
        }
        init_ = reinterpret_cast<decltype(&ngSpice_Init)>(dlsym(handle_, "ngSpice_Init"));
        command_ = reinterpret_cast<decltype(&ngSpice_Command)>(dlsym(handle_, "ngSpice_Command"));
        circuit_ = reinterpret_cast<decltype(&ngSpice_Circ)>(dlsym(handle_, "ngSpice_Circ"));
        vectorInfo_ = reinterpret_cast<decltype(&ngGet_Vec_Info)>(dlsym(handle_, "ngGet_Vec_Info"));
        if (!init_ || !command_ || !circuit_ || !vectorInfo_) {
            loadError_ = std::string(name) + " lacks the shared-library interface";
            return;
        }
        init_(&NgspiceLibrary::printed, nullptr, &NgspiceLibrary::quit, nullptr, nullptr, nullptr, this);
    }

    // Keeps the lines ngspice writes to its standard error, for the report of a failure.
    static int printed(char* text, int, void* self) {
        constexpr std::string_view errorPrefix = "stderr ";
        const std::string_view line(text);
        if (line.starts_with(errorPrefix)) {
            auto& errors = static_cast<NgspiceLibrary*>(self)->errors_;
            errors += (errors.empty() ? "" : "; ") + std::string(line.substr(errorPrefix.size()));
        }
        return 0;
    }

    // ngspice asks to end (a fatal error or "quit"): the library is of no further use.
    static int quit(int, NG_BOOL, NG_BOOL, int, void* self) {
        static_cast<NgspiceLibrary*>(self)->exited_ = true;
        return 0;
    }

    void* handle_ = nullptr;
    decltype(&ngSpice_Init) init_ = nullptr;
    decltype(&ngSpice_Command) command_ = nullptr;
    decltype(&ngSpice_Circ) circuit_ = nullptr;
    decltype(&ngGet_Vec_Info) vectorInfo_ = nullptr;
    std::string loadError_;
    std::string errors_;
    bool exited_ = false;
};

// Saves the floating-point environment (rounding, precision, flags) and puts it back:
// ngspice's arithmetic raises flags that the design arithmetic would take for faults.
class PreservedFloatingPoint {
public:
    PreservedFloatingPoint() { std::fegetenv(&saved_); }
    ~PreservedFloatingPoint() { std::fesetenv(&saved_); }
    PreservedFloatingPoint(const PreservedFloatingPoint&) = delete;
    PreservedFloatingPoint& operator=(const PreservedFloatingPoint&) = delete;

private:
    std::fenv_t saved_;
};

// The measurement's name: the word after "tran ".
std::string measurementName(const std::string& measurement) {
    const std::size_t start = measurement.find(' ') + 1;
    return measurement.substr(start, measurement.find(' ', start) - start);
}

SimulationOutcome failure(NgspiceLibrary& library, const std::string& what) {
    const std::string& errors = library.errors();
    return {.figures = std::nullopt, .error = what + (errors.empty() ? "" : ": " + errors)};
}

// Each measurement taken again as a command, which leaves its value as a vector.
SimulationOutcome measured(NgspiceLibrary& library, const Netlist& netlist) {
    std::vector<double> values;
    for (const std::string& measurement : netlist.measurements) {
        const std::string name = measurementName(measurement);
        library.command("meas " + measurement);
        const std::optional<double> value = library.scalar(name);
        if (!value) return failure(library, "ngspice could not measure " + name);
        values.push_back(*value);
    }
    if (values.size() != 6) return failure(library, "the netlist has not the six measurements");
    return {.figures = SimulatedFigures{values[0], values[1], values[2], values[3], values[4], values[5]},
            .error = {}};
}

}  // namespace

std::string simulatorUnavailableReason() {
    std::string whyNot;
    NgspiceLibrary::instance(whyNot);
    return whyNot;
}

SimulationOutcome simulateNetlist(const Netlist& netlist) {
    const PreservedFloatingPoint preserved;
    std::string whyNot;
    NgspiceLibrary* library = NgspiceLibrary::instance(whyNot);
    if (library == nullptr) return {.figures = std::nullopt, .error = whyNot};
    if (library->exited()) return {.figures = std::nullopt, .error = "ngspice has ended after an earlier fault"};
    library->forgetErrors();
    std::vector<std::string> lines = netlist.circuit;
    lines.push_back(".end");
    SimulationOutcome outcome;
    if (!library->loadCircuit(lines)) {
        outcome = failure(*library, "ngspice refused the netlist");
    } else if (!library->command("run")) {
        outcome = failure(*library, "the ngspice run failed");
    } else {
        outcome = measured(*library, netlist);
    }
    library->command("destroy all");
    library->command("remcirc");
    return outcome;
}

}  // namespace rectifier
