#include "engine/request_options.hpp"

#include <array>

namespace rectifier::engine {

namespace {

constexpr std::uint8_t everyFace = CommandLine | Python | Page;
constexpr std::uint8_t notPython = CommandLine | Page;
constexpr std::uint8_t notPage = CommandLine | Python;
constexpr std::uint8_t bench = everyFace | PythonBench;
constexpr std::uint8_t checkFaces = CommandLine | Page;

// A study takes the design's inputs, the given parts and the transformer as `check` takes
// them, and the output's; not the load characteristic, the exports, the parts list or the
// simulation. With a winding voltage or a capacitance the study is of the supply those
// parts build, as `check` finds it.
constexpr std::uint8_t everyCommand = DesignCommand | CheckCommand | ToleranceCommand;
constexpr std::uint8_t designAndStudy = DesignCommand | ToleranceCommand;
constexpr std::uint8_t checkAndStudy = CheckCommand | ToleranceCommand;

// A table laid out by hand, a row to a line.
// clang-format off
const std::array<RequestOption, 43> options = {{
    {.name = "circuit", .shortName = "c", .valueName = "LIST",
     .description = "circuit: half-wave, centre-tap, bridge, doubler, dual (the ± supply), or the menu codes 1 to 4", .faces = everyFace,
     .field = &RequestInput::circuits, .commands = everyCommand},
    {.name = "voltage", .shortName = "U", .valueName = "LIST", .description = "rectified voltage U0, V (greater than 0)",
     .faces = everyFace, .field = &RequestInput::voltages, .commands = everyCommand},
    {.name = "current", .shortName = "I", .valueName = "LIST",
     .description = "rated load current I0, A (greater than 0)", .faces = everyFace, .field = &RequestInput::currents,
     .commands = everyCommand},
    {.name = "ripple", .shortName = "p", .valueName = "LIST",
     .description = "permitted ripple p, % (at least 1): the output may ripple by 2 p/100 U0 peak to peak "
                    "(1.2 V for 12 V at 5 %)",
     .faces = everyFace, .field = &RequestInput::ripples, .commands = designAndStudy},
    {.name = "core", .shortName = "k", .valueName = "LIST",
     .description = "core type: {cores}, strip-wound cores of shell, toroidal or U shape; the first two give the "
                    "same figures",
     .faces = everyFace, .field = &RequestInput::cores, .commands = everyCommand},
    {.name = "load", .shortName = "l", .valueName = "LIST",
     .description = "load currents of the characteristic, A: 0, or 0.1 to 1.5 times I0 (default none)",
     .faces = everyFace, .field = &RequestInput::loads},
    {.name = "frequency", .shortName = "f", .valueName = "LIST",
     .description = "supply frequency, Hz (1 to 1000000, default 50)", .faces = everyFace,
     .field = &RequestInput::frequencies, .commands = everyCommand},
    {.name = "diode-drop", .valueName = "LIST", .description = "diode forward voltage, V (0.05 to 5, default 0.7)",
     .faces = everyFace, .field = &RequestInput::diodeDrops, .commands = everyCommand},
    {.name = "flux-density", .valueName = "LIST", .description = "core flux density, T (0.05 to 5, default 1.4)",
     .faces = everyFace, .field = &RequestInput::fluxDensities, .commands = everyCommand},
    {.name = "mains-tolerance", .valueName = "LIST",
     .description = "mains variation either side of nominal that the ratings allow for, % (0 to 50, default 10)",
     .faces = everyFace, .field = &RequestInput::mainsTolerances, .commands = everyCommand},
    {.name = "winding-voltage", .valueName = "LIST",
     .description = "check: the winding's open-circuit voltage, V RMS, each half's for centre-tap and dual "
                    "(default with catalogue data: its no-load voltage)",
     .faces = checkFaces, .field = &RequestInput::windingVoltages, .commands = checkAndStudy},
    {.name = "capacitance", .shortName = "C", .valueName = "LIST",
     .description = "check: the filter capacitance, microfarad, each of the two for doubler and dual (greater than 0)",
     .faces = checkFaces, .field = &RequestInput::capacitances, .commands = checkAndStudy},
    {.name = "negative-current", .valueName = "LIST",
     .description = "dual: the negative rail's load current, A (greater than 0; default the positive rail's, -I)",
     .faces = everyFace, .field = &RequestInput::negativeCurrents, .commands = everyCommand},
    {.name = "winding-resistance", .valueName = "LIST",
     .description = "the winding's measured resistance, ohm, each half's for centre-tap and dual, in place of the "
                    "core's estimate",
     .faces = everyFace, .field = &RequestInput::windingResistances, .commands = everyCommand},
    {.name = "rated-voltage", .valueName = "LIST",
     .description = "or the transformer's catalogue data: its secondary voltage at full load, V RMS (each half's), "
                    "with --rated-current or --rated-power and --no-load-voltage or --regulation",
     .faces = everyFace, .field = &RequestInput::ratedVoltages, .commands = everyCommand},
    {.name = "rated-current", .valueName = "LIST", .description = "its rated secondary current, A RMS (each half's)",
     .faces = everyFace, .field = &RequestInput::ratedCurrents, .commands = everyCommand},
    {.name = "rated-power", .valueName = "LIST",
     .description = "or its rated power, VA, of the whole secondary (shared by two halves)", .faces = everyFace,
     .field = &RequestInput::ratedPowers, .commands = everyCommand},
    {.name = "no-load-voltage", .valueName = "LIST",
     .description = "its secondary voltage at no load, V RMS (each half's), above the rated voltage",
     .faces = everyFace, .field = &RequestInput::noLoadVoltages, .commands = everyCommand},
    {.name = "regulation", .valueName = "LIST", .description = "or its regulation, % (above 0, below 100)",
     .faces = everyFace, .field = &RequestInput::regulations, .commands = everyCommand},
    {.name = "regulation-of", .valueName = "BASE",
     .description = "what the regulation is over: full-load (the default) or no-load voltage", .faces = everyFace,
     .field = &RequestInput::regulationOf, .commands = everyCommand},
    {.name = "mains-voltage", .valueName = "LIST",
     .description = "the mains voltage, V RMS: the turns ratio and the primary's current and VA", .faces = everyFace,
     .field = &RequestInput::mainsVoltages},
    {.name = "regulator", .valueName = "NAME",
     .description = "a regulator after the filter: 7812 (12 V, 2 V dropout), LM317 (1.7 V) or LDO (0.5 V), "
                    "the last two with --regulator-output: the headroom and its dissipation",
     .faces = everyFace, .field = &RequestInput::regulator, .commands = everyCommand},
    {.name = "regulator-output", .valueName = "LIST", .description = "the regulator's output, V (greater than 0)",
     .faces = everyFace, .field = &RequestInput::regulatorOutputs, .commands = everyCommand},
    {.name = "regulator-dropout", .valueName = "LIST",
     .description = "its dropout, V (0 or more; with --regulator-output)", .faces = everyFace,
     .field = &RequestInput::regulatorDropouts, .commands = everyCommand},
    {.name = "minimum-input", .valueName = "LIST",
     .description = "or its minimum input, V (greater than 0), in place of output and dropout", .faces = everyFace,
     .field = &RequestInput::minimumInputs, .commands = everyCommand},
    {.name = "format", .shortName = "o", .valueName = "FORMAT", .description = "output: text, csv or json (default text)",
     .field = &RequestInput::format, .commands = everyCommand},
    {.name = "csv-units",
     .description = "with -o csv: each column's heading with its unit after its key, as winding_voltage [V] "
                    "(without it the headings are the keys alone, as scripts read them)",
     .field = &RequestInput::csvUnits},
    {.name = "digits", .valueName = "N",
     .description = "significant digits of the text's figures, 1 to 9 (default 4; csv and json keep every digit)",
     .faces = notPython, .field = &RequestInput::digits, .commands = everyCommand},
    {.name = "plot", .valueName = "FILE.svg",
     .description = "draw the load characteristic of every design, U against I, as an SVG picture "
                    "(at the --load currents, else at 0 and 0.1 to 1.5 times I0)",
     .field = &RequestInput::plotFile},
    {.name = "plot-axis", .valueName = "AXIS",
     .description = "the picture's current axis: absolute, I in A (default), or relative, I / I0, which sets "
                    "designs of different rated currents side by side",
     .field = &RequestInput::plotAxis},
    {.name = "spice", .valueName = "FILE.cir",
     .description = "write a SPICE netlist of each design (several designs: FILE-1.cir, FILE-2.cir, ...)",
     .field = &RequestInput::spiceFile},
    {.name = "diode", .valueName = "MODEL",
     .description = "the diodes of the netlist and the simulation: si-1a, si-3a, si-6a, bridge-25a, fast-1a, "
                    "schottky-1a, schottky-3a, fitted (through the method's drop and resistance), or SPICE "
                    "parameters such as 'IS=7.03n N=1.81 RS=0.034' (default: the smallest silicon class that "
                    "carries the diode current)",
     .faces = bench, .field = &RequestInput::diode, .commands = everyCommand},
    {.name = "leakage-inductance", .valueName = "H",
     .description = "the transformer's leakage inductance referred to the secondary, H, 0 to 1 (default: "
                    "estimated by its volt-amperes)",
     .faces = bench, .field = &RequestInput::leakageInductance, .commands = everyCommand},
    {.name = "esr", .valueName = "OHM",
     .description = "each filter capacitor's series resistance, ohm, 0 to 100 (default: estimated for its "
                    "capacitance and voltage)",
     .faces = bench, .field = &RequestInput::equivalentSeriesResistance, .commands = everyCommand},
    {.name = "capacitor-tolerance", .valueName = "%",
     .description = "the filter capacitors' tolerance either side, %, 0 to 50 (default 20); --refine keeps the "
                    "ripple with the lowest",
     .faces = bench, .field = &RequestInput::capacitorTolerance},
    {.name = "simulate",
     .description = "run each design's netlist in ngspice and show the simulated figures beside the computed",
     .faces = notPage, .field = &RequestInput::simulate, .commands = everyCommand},
    {.name = "refine",
     .description = "simulate, and find the winding voltage that gives U0 and the smallest capacitance that keeps "
                    "the ripple, shown beside the method's",
     .faces = notPage, .field = &RequestInput::refine, .commands = DesignCommand},
    {.name = "parts",
     .description = "the parts list of each design: capacitor, rectifier, transformer, fuses and inrush limiter "
                    "chosen from the standard series by stated rules, each rating beside the figure it was chosen "
                    "from and the margin it leaves",
     .faces = everyFace, .field = &RequestInput::parts},
    {.name = "capacitor-series", .valueName = "SERIES",
     .description = "with --parts: the capacitor's values, E3, E6 or E12 (default E6)", .faces = everyFace,
     .field = &RequestInput::capacitorSeries},
    {.name = "ambient", .valueName = "DEGREES",
     .description = "with --parts: the temperature around the capacitor and the rectifier, °C (-40 to 85, "
                    "default 40)",
     .faces = everyFace, .field = &RequestInput::ambient},
    {.name = "secondary-fuse", .description = "with --parts: a fuse in the secondary too", .faces = everyFace,
     .field = &RequestInput::secondaryFuse},
    {.name = "catalogue", .valueName = "FILE.csv",
     .description = "with --parts: the parts to choose from, transformers, capacitors and rectifiers (the "
                    "manual's PARTS LIST names the columns); a kind it lists none of comes from the standard series",
     .faces = notPage, .field = &RequestInput::catalogueFile},
    {.name = "jobs", .shortName = "j", .valueName = "N",
     .description = "simulations run at once, each in a process of its own, 1 to 256 (default: one per processor)",
     .field = &RequestInput::jobs, .commands = everyCommand},
}};
// clang-format on

}  // namespace

std::span<const RequestOption> requestOptions() { return options; }

const RequestOption* requestOption(std::string_view name) {
    for (const RequestOption& option : options) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

std::string optionDescription(const RequestOption& option, bool latinCoreNames) {
    std::string text(option.description);
    constexpr std::string_view cores = "{cores}";
    if (const std::size_t at = text.find(cores); at != std::string::npos) {
        text.replace(at, cores.size(), latinCoreNames ? "SHL, OL, PL" : "ШЛ, ОЛ, ПЛ (or SHL, OL, PL)");
    }
    return text;
}

}  // namespace rectifier::engine
