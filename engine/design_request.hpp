#pragma once
// A design request as a front end gives it (the command line's option texts, Python's
// values, the page's fields), and the typed request that the engine computes once
// every value has been read and tested.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "design/constants.hpp"
#include "design/design_types.hpp"
#include "engine/supply_figures.hpp"
#include "parts/parts_list.hpp"
#include "plot/plotted_design.hpp"
#include "simulation/bench_parts.hpp"

namespace rectifier::engine {

enum class OutputFormat { Text, Csv, Json };

// A value of a list option: a text in the list syntax (values and ranges, each read as
// a typed number reply is), or a number already taken as its nearest Single (Python's
// float), which means what the text that reads back as it would.
using GivenValue = std::variant<std::string, Single>;
using GivenValues = std::vector<GivenValue>;

// The options as given. A list option may be given more than once; its lists are
// joined in order. Each is named and described in the table of options
// (request_options.hpp).
struct RequestInput {
    GivenValues circuits{};
    GivenValues voltages{};
    GivenValues currents{};
    GivenValues ripples{};
    GivenValues cores{};
    GivenValues loads{};
    GivenValues frequencies{};      // none given: the built-in 50 Hz
    GivenValues diodeDrops{};       // none given: 0.7 V
    GivenValues fluxDensities{};    // none given: 1.4 T
    GivenValues mainsTolerances{};  // percent either side of nominal; none given: 10
    // The simulation bench's parts, one value each; none given: the defaults of
    // simulation/bench_parts.hpp.
    GivenValues diode{};                       // a built-in model, "fitted" or SPICE parameters
    GivenValues leakageInductance{};           // H
    GivenValues equivalentSeriesResistance{};  // ohm
    GivenValues capacitorTolerance{};          // percent
    std::string format = "text";
    std::string digits = "4";           // --digits: significant digits of text output
    std::string jobs{};                 // -j, --jobs: simulations at once; empty: one per processor
    std::string plotFile{};             // --plot: the SVG picture of the load characteristics
    std::string plotAxis = "absolute";  // --plot-axis: the picture's current, I or I / I0
    std::string spiceFile{};            // --spice: the SPICE netlist of each design
    bool simulate = false;              // --simulate: each design run in ngspice
    bool refine = false;                // --refine: the winding and capacitance the simulation asks for
    bool parts = false;                 // --parts: the parts list of each design
    bool csvUnits = false;              // --csv-units: each CSV heading with its unit
    GivenValues capacitorSeries{};      // --capacitor-series: one of E3, E6, E12; none given: E6
    GivenValues ambient{};              // --ambient: one temperature, °C; none given: 40
    bool secondaryFuse = false;         // --secondary-fuse: a fuse in the secondary too
    GivenValues catalogueFile{};        // --catalogue: one file of the user's own parts, CSV
    // The transformer: its measured resistance, or its catalogue data.
    GivenValues windingResistances{};
    GivenValues ratedVoltages{};
    GivenValues ratedCurrents{};
    GivenValues ratedPowers{};
    GivenValues noLoadVoltages{};
    GivenValues regulations{};
    std::string regulationOf = "full-load";  // --regulation-of: full-load or no-load
    GivenValues negativeCurrents{};          // the ± supply's negative rail; none given: the positive one's
    GivenValues mainsVoltages{};
    // The regulator after the filter: by name, or its output and dropout, or its minimum input.
    std::string regulator{};
    GivenValues regulatorOutputs{};
    GivenValues regulatorDropouts{};
    GivenValues minimumInputs{};
    // `rectifier check`: the given winding and capacitance, in place of U0 and the ripple.
    bool check = false;
    GivenValues windingVoltages{};
    GivenValues capacitances{};  // microfarad
};

// The transformer core types, each with its core factor in the design.
enum class CoreType { Shl, Ol, Pl };

// Every accepted value of the options: the designs are every combination, in the
// order circuit, core, voltage, current, ripple, frequency, diode drop, flux density,
// mains tolerance (the last varies fastest).
struct DesignRequest {
    std::vector<RectifierKind> circuits;
    std::vector<CoreType> cores;
    std::vector<Single> voltages;         // U0, volt
    std::vector<Single> currents;         // I0, ampere
    std::vector<Single> ripples;          // percent, at least 1
    std::vector<Single> loads;            // load currents of the characteristic, ampere
    std::vector<Single> frequencies;      // f, hertz
    std::vector<Single> diodeDrops;       // volt
    std::vector<Single> fluxDensities;    // Bm, tesla
    std::vector<Single> mainsTolerances;  // percent
    OutputFormat format = OutputFormat::Text;
    int digits = 4;        // significant digits of text output, 1 to 9
    int jobs = 0;          // simulations run at once, each in a process of its own; 0: one per processor
    std::string plotFile;  // empty: no picture
    PlotAxis plotAxis = PlotAxis::Absolute;
    bool csvUnits = false;   // each CSV heading with its unit, "winding_voltage [V]"
    double plotWidth = 760;  // pixels: no option sets it; the page's phone view asks for a narrower picture
    std::string spiceFile;   // empty: no netlists
    bool simulate = false;
    bool refine = false;                         // implies simulate
    std::optional<parts::PartsRequest> parts{};  // with --parts
    BenchParts bench{};                          // of the netlists and the simulations
    // The lists beyond the method's, each with one entry (the core estimate, the same
    // current, no mains voltage, 20 %, no regulator) where none is given; the designs are
    // their combinations too, in this order, after the mains tolerance.
    std::vector<TransformerData> transformers{TransformerData{}};
    std::vector<Single> negativeCurrents{0};  // 0: the positive rail's
    std::vector<std::optional<Single>> mainsVoltages{std::nullopt};
    std::vector<Single> capacitorTolerances{defaultCapacitorLowTolerance};  // percent: the bench's, below nominal
    std::vector<std::optional<RegulatorNeeds>> regulators{std::nullopt};
    // A check: the winding voltages (none with catalogue data: its no-load voltage) and
    // the capacitances (farad) in place of the voltages and ripples.
    bool check = false;
    std::vector<Single> windingVoltages{};
    std::vector<Single> capacitances{};
};

// Reads and tests every option as the dialogue tests its answers; raises RequestError
// naming the option, the value and the rule for the first value refused.
DesignRequest readDesignRequest(const RequestInput& options);

// The simulations a request runs at once: its jobs, or one per processor.
int simulationJobs(const DesignRequest& request);

// Raises RequestError, before anything is computed, for a simulation asked of a
// machine or a build without ngspice.
void requireSimulator(const DesignRequest& request);

}  // namespace rectifier::engine
