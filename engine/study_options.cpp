#include "engine/study_options.hpp"

#include <array>

namespace rectifier::engine {

namespace {

// clang-format off
const std::array<StudyOption, 11> options = {{
    {.name = "capacitor-tolerance", .valueName = "P|-L/+H",
     .description = "the filter capacitance either side of nominal, P or -L/+H, % (default 20)",
     .value = StudyValue::Band, .text = &StudyInput::capacitorTolerance, .onPage = true},
    {.name = "resistance-tolerance", .valueName = "P|-L/+H",
     .description = "the winding's resistance either side of the method's, P or -L/+H, % (default 10)",
     .value = StudyValue::Band, .text = &StudyInput::resistanceTolerance, .onPage = true},
    {.name = "frequency-tolerance", .valueName = "P|-L/+H",
     .description = "the supply frequency either side of --frequency, P or -L/+H, % (default 0)",
     .value = StudyValue::Band, .text = &StudyInput::frequencyTolerance, .onPage = true},
    {.name = "diode-drop-range", .valueName = "LOW:HIGH",
     .description = "the diodes' forward voltage, V, 0.05 to 5 (default --diode-drop alone)",
     .value = StudyValue::Range, .text = &StudyInput::diodeDrops, .onPage = true},
    {.name = "load-range", .valueName = "LOW:HIGH",
     .description = "the load current, A, 0.1 to 1.5 times I0 (default I0 alone)",
     .value = StudyValue::Range, .text = &StudyInput::loads, .onPage = true},
    {.name = "distribution", .valueName = "LIST",
     .description = "how Monte Carlo draws each spread: uniform or normal (the ends at 3 sigma, none beyond), "
                    "for all or as NAME=uniform|normal, NAME mains, capacitance, winding-resistance, diode-drop, "
                    "load or frequency (default uniform)",
     .value = StudyValue::Words, .words = &StudyInput::distributions},
    {.name = "limit", .valueName = "LIST",
     .description = "a limit a figure must keep, FIGURE>=VALUE or FIGURE<=VALUE (trough_voltage>=14.3): "
                    "its yield is the share of the samples within it",
     .value = StudyValue::Words, .words = &StudyInput::limits},
    {.name = "capacitor-rated-voltage", .valueName = "V",
     .description = "the capacitor's rated voltage, V: the yield of capacitor_voltage within it",
     .value = StudyValue::Number, .text = &StudyInput::capacitorRatedVoltage},
    {.name = "capacitor-rated-ripple", .valueName = "A",
     .description = "its rated ripple current, A RMS: the yield of capacitor_ripple_current within it",
     .value = StudyValue::Number, .text = &StudyInput::capacitorRatedRipple},
    {.name = "samples", .valueName = "N",
     .description = "Monte Carlo samples, 1 to 10^12 (default none: the corners alone)",
     .value = StudyValue::Count, .text = &StudyInput::samples},
    {.name = "seed", .valueName = "S",
     .description = "the Monte Carlo seed, 0 to 2^64-1 (default 1): the same seed gives the same samples",
     .value = StudyValue::Count, .text = &StudyInput::seed},
}};
// clang-format on

}  // namespace

std::span<const StudyOption> studyOptions() { return options; }

const StudyOption* studyOption(std::string_view name) {
    for (const StudyOption& option : options) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

}  // namespace rectifier::engine
