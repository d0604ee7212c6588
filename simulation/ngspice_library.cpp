#include "simulation/ngspice_library.hpp"

#include <dlfcn.h>

#include <cstdlib>
#include <string_view>

#include "arith/preserved_floating_point.hpp"
#include "simulation/simulator.hpp"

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

// The library's name: the default, or the one the environment gives instead.
const char* libraryName() {
    const char* name = secure_getenv(ngspiceLibraryVariable);
    return name != nullptr && *name != '\0' ? name : ngspiceLibraryName;
}

// Newer libraries can be told to read neither the installed start-up script (spinit)
// nor the user's (.spiceinit); older ones lack the switches, and the private working
// directory the simulation runs in stands in for them.
void disableStartupFiles(void* handle) {
    for (const char* name : {"ngSpice_nospinit", "ngSpice_nospiceinit"}) {
        const auto disable = reinterpret_cast<int (*)()>(dlsym(handle, name));
        if (disable != nullptr) disable();
    }
}

}  // namespace

NgspiceLibrary* NgspiceLibrary::instance(std::string& whyNot) {
    const Loaded& library = loaded();
    whyNot = library.error;
    if (!whyNot.empty()) return nullptr;
    static NgspiceLibrary instance(library);
    return &instance;
}

std::string NgspiceLibrary::load() {
    const PreservedFloatingPoint callers;  // the library's start-up code is not the design's
    return loaded().error;
}

// The library the environment names, opened once: a library that opened is kept for
// the process; one that did not is tried again when asked for, by whatever name the
// environment then gives.
const NgspiceLibrary::Loaded& NgspiceLibrary::loaded() {
    static Loaded opened;
    static std::string openedName;
    static Loaded failed;
    const std::string name = libraryName();
    if (opened.handle != nullptr && opened.error.empty() && openedName == name) return opened;
    Loaded library = open(name.c_str());
    if (!library.error.empty()) {
        failed = std::move(library);
        return failed;
    }
    opened = std::move(library);
    openedName = name;
    return opened;
}

NgspiceLibrary::Loaded NgspiceLibrary::open(const char* name) {
    Loaded library;
    library.handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library.handle == nullptr) {
        library.error = std::string("ngspice is not installed (") + dlerror() + ")";
        return library;
    }
    library.init = reinterpret_cast<decltype(library.init)>(dlsym(library.handle, "ngSpice_Init"));
    library.command = reinterpret_cast<decltype(library.command)>(dlsym(library.handle, "ngSpice_Command"));
    library.circuit = reinterpret_cast<decltype(library.circuit)>(dlsym(library.handle, "ngSpice_Circ"));
    library.vectorInfo = reinterpret_cast<decltype(library.vectorInfo)>(dlsym(library.handle, "ngGet_Vec_Info"));
    if (!library.init || !library.command || !library.circuit || !library.vectorInfo) {
        library.error = std::string(name) + " lacks the shared-library interface";
    }
    return library;
}

NgspiceLibrary::NgspiceLibrary(const Loaded& library) : library_(library) {
    disableStartupFiles(library_.handle);
    library_.init(&NgspiceLibrary::printed, nullptr, &NgspiceLibrary::quit, nullptr, nullptr, nullptr, this);
}

bool NgspiceLibrary::command(const std::string& text) {
    std::string line = text;
    return library_.command(line.data()) == 0 && !exited_;
}

bool NgspiceLibrary::loadCircuit(const std::vector<std::string>& lines) {
    std::vector<std::string> copies = lines;
    std::vector<char*> pointers;
    for (std::string& line : copies) pointers.push_back(line.data());
    pointers.push_back(nullptr);
    return library_.circuit(pointers.data()) == 0 && !exited_;
}

std::span<const double> NgspiceLibrary::vector(const std::string& name) {
    std::string vectorName = name;
    const pvector_info vector = library_.vectorInfo(vectorName.data());
    if (vector == nullptr || vector->v_realdata == nullptr || vector->v_length < 1) return {};
    return {vector->v_realdata, static_cast<std::size_t>(vector->v_length)};
}

std::optional<double> NgspiceLibrary::scalar(const std::string& name) {
    const std::span<const double> values = vector(name);
    if (values.empty()) return std::nullopt;
    return values.front();
}

// Keeps the lines ngspice writes to its standard error, for the report of a failure.
int NgspiceLibrary::printed(char* text, int, void* self) {
    constexpr std::string_view errorPrefix = "stderr ";
    const std::string_view line(text);
    if (line.starts_with(errorPrefix)) {
        auto& errors = static_cast<NgspiceLibrary*>(self)->errors_;
        errors += (errors.empty() ? "" : "; ") + std::string(line.substr(errorPrefix.size()));
    }
    return 0;
}

// ngspice asks to end (a fatal error or "quit"): the library is of no further use.
int NgspiceLibrary::quit(int, NG_BOOL, NG_BOOL, int, void* self) {
    static_cast<NgspiceLibrary*>(self)->exited_ = true;
    return 0;
}

}  // namespace rectifier
