// The design command for the page's script (page.js): C functions over
// runDesignCommand, with the run kept until the script has read it and freed it.

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "web/design_command.hpp"

using rectifier::web::DesignCommandRun;

extern "C" {

// Runs `rectifier` with the `count` arguments at `arguments`, unless they ask for
// more designs or load points than the limits; the script frees the run with
// rectifierRunFree.
EMSCRIPTEN_KEEPALIVE DesignCommandRun* rectifierRunDesign(const char* const* arguments, int count, int designLimit,
                                                         int loadPointLimit) {
    const std::vector<std::string> texts(arguments, arguments + count);
    const rectifier::web::DesignCommandLimits limits{.designs = static_cast<std::size_t>(designLimit),
                                                     .loadPoints = static_cast<std::size_t>(loadPointLimit)};
    return new DesignCommandRun(rectifier::web::runDesignCommand(texts, limits));
}

EMSCRIPTEN_KEEPALIVE int rectifierRunStatus(const DesignCommandRun* run) { return run->status; }
EMSCRIPTEN_KEEPALIVE double rectifierRunDesigns(const DesignCommandRun* run) { return static_cast<double>(run->designs); }
EMSCRIPTEN_KEEPALIVE double rectifierRunLoadPoints(const DesignCommandRun* run) {
    return static_cast<double>(run->loadPoints);
}
EMSCRIPTEN_KEEPALIVE const char* rectifierRunOutput(const DesignCommandRun* run) { return run->output.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* rectifierRunErrors(const DesignCommandRun* run) { return run->errors.c_str(); }
EMSCRIPTEN_KEEPALIVE void rectifierRunFree(DesignCommandRun* run) { delete run; }

// The text of a file that a run wrote (--plot, --spice), removed from the page's
// memory file system; null when there is none. The script frees it with free.
EMSCRIPTEN_KEEPALIVE char* rectifierTakeFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return nullptr;
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    file.close();
    std::remove(path);
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

}  // extern "C"
