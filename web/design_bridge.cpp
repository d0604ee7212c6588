// The design view's computation for its script (design.js): C functions over
// runDesignView, with the run kept until the script has read it and freed it.

#include <emscripten.h>

#include <cstddef>
#include <string>
#include <vector>

#include "web/design_view_run.hpp"

using rectifier::web::DesignViewRun;

extern "C" {

// Runs the `count` fields of the form whose names and texts (UTF-8, each with its length
// in bytes, so that a NUL in a text reaches the rules) are at `names` and `texts`, for
// the output numbered as DesignViewOutput numbers them, unless they ask for more designs
// or load points than the limits, the picture `plotWidth` pixels wide; the script frees
// the run with rectifierViewFree.
EMSCRIPTEN_KEEPALIVE DesignViewRun* rectifierDesignView(const char* const* names, const int* nameLengths,
                                                        const char* const* texts, const int* textLengths, int count,
                                                        int output, int designLimit, int loadPointLimit,
                                                        int plotWidth) {
    std::vector<rectifier::web::FormField> fields;
    for (int k = 0; k < count; ++k) {
        fields.emplace_back(std::string(names[k], static_cast<std::size_t>(nameLengths[k])),
                            std::string(texts[k], static_cast<std::size_t>(textLengths[k])));
    }
    const rectifier::web::DesignViewLimits limits{.designs = static_cast<std::size_t>(designLimit),
                                                  .loadPoints = static_cast<std::size_t>(loadPointLimit)};
    return new DesignViewRun(rectifier::web::runDesignView(
        fields, static_cast<rectifier::web::DesignViewOutput>(output), limits, plotWidth));
}

EMSCRIPTEN_KEEPALIVE int rectifierViewStatus(const DesignViewRun* run) { return run->status; }
EMSCRIPTEN_KEEPALIVE double rectifierViewDesigns(const DesignViewRun* run) { return static_cast<double>(run->designs); }
EMSCRIPTEN_KEEPALIVE double rectifierViewLoadPoints(const DesignViewRun* run) {
    return static_cast<double>(run->loadPoints);
}
EMSCRIPTEN_KEEPALIVE const char* rectifierViewOutput(const DesignViewRun* run) { return run->output.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* rectifierViewErrors(const DesignViewRun* run) { return run->errors.c_str(); }
EMSCRIPTEN_KEEPALIVE int rectifierViewFileCount(const DesignViewRun* run) {
    return static_cast<int>(run->files.size());
}
EMSCRIPTEN_KEEPALIVE const char* rectifierViewFileName(const DesignViewRun* run, int k) {
    return run->files.at(static_cast<std::size_t>(k)).first.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* rectifierViewFileText(const DesignViewRun* run, int k) {
    return run->files.at(static_cast<std::size_t>(k)).second.c_str();
}
EMSCRIPTEN_KEEPALIVE void rectifierViewFree(DesignViewRun* run) { delete run; }

}  // extern "C"
