#pragma once
// The docstrings of the module and its functions. The options' own lines are added
// from the engine's table of options.

#include <string>
#include <string_view>

#include "engine/study_keys.hpp"

namespace rectifier::python {

inline constexpr const char* moduleDoc =
    "Design calculator for a transformer-fed rectifier with a capacitor-input filter.\n"
    "\n"
    "The same computation as `rectifier design`: each design is a dict with exactly the\n"
    "keys of the command line's JSON output, each figure the float of the very single-\n"
    "precision value the command line writes.";

inline constexpr const char* designDoc =
    "design(circuit, voltage, current, core, ripple, *, load=(), frequency=50, diode_drop=0.7,\n"
    "       flux_density=1.4, ...) -> dict\n"
    "\n"
    "One design, as a dict with the keys of `rectifier design -o json` ('load' a list of\n"
    "dicts; 'error' None, or why figures are None, e.g. 'no cut-off angle').\n"
    "\n"
    "Each value is a number or a text. A text is read exactly as the command line reads\n"
    "that option's text ('12', '&H18', '0.1:1.5:0.1' for a list); a float is taken as the\n"
    "single-precision number nearest to it. A refused value raises ValueError with the\n"
    "command line's message; a wrong type or keyword raises TypeError. Values that make\n"
    "more than one design raise ValueError: sweep() computes those.\n"
    "\n"
    "simulate=True runs the design in ngspice and adds the simulated figures and 'warnings'\n"
    "(--simulate); refine=True adds the refined design's too (--refine). RuntimeError where\n"
    "ngspice cannot be loaded or the simulation fails.\n"
    "\n"
    "Keywords (the command line's long options, '_' for '-'):\n";

inline constexpr const char* sweepDoc =
    "sweep(circuit, voltage, current, core, ripple, *, load=(), ...) -> list[dict]\n"
    "\n"
    "Every design of the combinations of the values, in the command line's order (circuit,\n"
    "core, voltage, current, ripple, the last varying fastest), as design() gives each.\n"
    "Any value may be a sequence of numbers and texts, or a text with the command line's\n"
    "lists and ranges ('5:30:5'). Each design becomes its dict as it is computed; Ctrl-C\n"
    "stops a long sweep with KeyboardInterrupt. With simulate=True or refine=True the\n"
    "designs are simulated as design() simulates one, several at once; a failed simulation\n"
    "leaves that design's simulated figures None and is told as a RuntimeWarning.\n"
    "\n"
    "columns=True gives the sweep as columns instead, for large sweeps (NumPy needed): a\n"
    "dict of NumPy arrays with the same keys, an entry a design, each figure float32 (NaN\n"
    "for None), the circuit, core and error arrays of objects, 'warnings' a list, and\n"
    "'load_current', 'load_cutoff_angle', 'load_voltage' 2-D, a row a design and a column\n"
    "a load current: 100,000 designs in some 14 MB instead of about 200 MB of dicts.\n"
    "\n"
    "Keywords (the command line's long options, '_' for '-'):\n";

inline constexpr const char* plotSvgDoc =
    "plot_svg(designs, axis='absolute') -> str\n"
    "\n"
    "The SVG picture of the load characteristics, U against I, of the designs (dicts of\n"
    "design() or sweep(), or of the command line's JSON): the text that --plot writes for\n"
    "them. A design with load points is drawn at them, one without at no load and 0.1 to\n"
    "1.5 times its rated current. axis='relative' draws U against I / I0 (--plot-axis).\n"
    "At most 1000 designs and 200000 load points in all, else ValueError before any is computed.";

inline constexpr const char* netlistDoc =
    "netlist(design, **parts) -> str\n"
    "\n"
    "The SPICE netlist of the design, the text that --spice writes. ValueError for a\n"
    "design without results or a part refused. The bench's parts, as keywords:\n";

inline constexpr const char* simulateDoc =
    "simulate(design, **parts) -> dict\n"
    "\n"
    "The design run in ngspice: its dict with the simulated figures among the keys, as\n"
    "`rectifier design --simulate -o json` gives it. RuntimeError where ngspice cannot\n"
    "be loaded or the simulation fails; ValueError for a design without results or a\n"
    "part refused. The bench's parts, as keywords:\n";

// The record's parts named as study_keys.hpp spells them.
inline std::string toleranceDoc() {
    const auto quoted = [](std::string_view key) { return "'" + std::string(key) + "'"; };
    return "tolerance(circuit, voltage, current, core, ripple, *, capacitor_tolerance=20,\n"
           "          resistance_tolerance=10, frequency_tolerance=0, diode_drop_range=None,\n"
           "          load_range=None, distribution='uniform', limit=(), capacitor_rated_voltage=None,\n"
           "          capacitor_rated_ripple=None, samples=None, seed=1, ...) -> dict\n"
           "\n"
           "The study of `rectifier tolerance -o json`: " +
           quoted(engine::study_keys::design) + ", " + quoted(engine::study_keys::spreads) + ", " +
           quoted(engine::study_keys::corners) +
           " (the worst\n"
           "corner of each figure) and, with samples, " +
           quoted(engine::study_keys::monteCarlo) +
           ", run in threads of this process.\n"
           "A tolerance is a number (either side), a text ('-20/+50') or a pair (below, above); a\n"
           "range a number, a text ('0.6:1.1') or a pair (low, high); distribution a text, a list\n"
           "of texts or a dict {'capacitance': 'normal'}; limit a text or a list of texts\n"
           "('trough_voltage>=14.3'); with a regulator (regulator, regulator_output, ...) the\n"
           "headroom and its dissipation are figures and its minimum input a limit of its own.\n"
           "simulate=True takes each sample's figures from ngspice (the corners stay the method's).\n"
           "A refused value raises ValueError with the command line's\n"
           "message. The design's keywords are design()'s but load. The supply as built, as\n"
           "`rectifier check` takes it: winding_voltage (V RMS, each half's) and capacitance (uF,\n"
           "each of two) in place of voltage and ripple, tolerance('bridge', current=1, core='SHL',\n"
           "winding_voltage=12, capacitance=4700); its resistance by winding_resistance or the\n"
           "transformer's catalogue data.\n"
           "\n"
           "Keywords of the design:\n";
}

inline std::string monteCarloDoc() {
    return "monte_carlo(circuit, voltage, current, core, ripple, *, samples, seed=1, executor=None, ...) -> dict\n"
           "\n"
           "The '" +
           std::string(engine::study_keys::monteCarlo) +
           "' part of tolerance(), its batches of 4096 samples run by `executor`:\n"
           "any concurrent.futures.Executor (default: a ProcessPoolExecutor of this machine, shut\n"
           "down after) or a Dask distributed.Client. Each batch is seeded from (seed, its index)\n"
           "and returns its statistics, not its samples; they are merged in the batches' order, so\n"
           "the result has the same bits whatever the executor and its workers. The workers must\n"
           "import this module (on a cluster: the package installed on every machine). With\n"
           "simulate=True each worker simulates its batch's samples in ngspice, one at a time.";
}

inline constexpr const char* monteCarloSamplesDoc =
    "monte_carlo_samples(circuit, voltage, current, core, ripple, *, samples, seed=1, first=0,\n"
    "                    count=None, ...) -> dict\n"
    "\n"
    "The samples first to first + count of monte_carlo() themselves, as NumPy columns: each\n"
    "parameter and each figure (float32, NaN where the sample has no cut-off angle) and\n"
    "'failed' (bool). For checks and plots of a few; monte_carlo() keeps none.";

}  // namespace rectifier::python
