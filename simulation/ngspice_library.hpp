#pragma once
// ngspice's shared library, opened with dlopen in the process that simulates: its
// commands, its circuits and its vectors.

#include <ngspice/sharedspice.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rectifier {

class NgspiceLibrary {
public:
    // The library, loaded and initialised once a process, with its start-up files
    // left unread; nothing when it cannot be loaded (`whyNot` says why).
    static NgspiceLibrary* instance(std::string& whyNot);

    // Loads the library into this process without initialising it, once while it
    // loads: the children forked after it find it loaded and only initialise it. Why
    // it cannot be loaded, or empty. The caller's floating-point environment is kept.
    static std::string load();

    bool command(const std::string& text);
    bool loadCircuit(const std::vector<std::string>& lines);
    // The values of a vector of the current plot; empty when it has none.
    std::span<const double> vector(const std::string& name);
    std::optional<double> scalar(const std::string& name);

    void forgetErrors() { errors_.clear(); }
    const std::string& errors() const { return errors_; }

private:
    // The library's handle and entry points, or why there are none.
    struct Loaded {
        void* handle = nullptr;
        decltype(&ngSpice_Init) init = nullptr;
        decltype(&ngSpice_Command) command = nullptr;
        decltype(&ngSpice_Circ) circuit = nullptr;
        decltype(&ngGet_Vec_Info) vectorInfo = nullptr;
        std::string error;
    };
    static const Loaded& loaded();
    static Loaded open(const char* name);

    explicit NgspiceLibrary(const Loaded& library);
    static int printed(char* text, int, void* self);
    static int quit(int, NG_BOOL, NG_BOOL, int, void* self);

    const Loaded& library_;
    std::string errors_;
    bool exited_ = false;
};

}  // namespace rectifier
