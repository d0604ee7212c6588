#pragma once
// The parts list of a computed design: each part chosen by its rules from the figure
// the design gives for it, with the margin each rating leaves over that figure, and
// the figures no standard part reaches.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "design/design_types.hpp"
#include "design/part_ratings.hpp"
#include "design/transformer.hpp"
#include "parts/catalogue.hpp"
#include "parts/standard_values.hpp"

namespace rectifier::parts {

struct GivenTransformer {
    CatalogueWinding winding{};
    std::optional<Single> regulation{};  // percent over full load
};

// The choices of the designer beside the design.
struct PartsRequest {
    ESeries capacitorSeries = ESeries::E6;
    Single capacitorTolerance = 20;          // percent below nominal
    Single ambient = 40;                     // °C around the capacitor and the rectifier
    std::optional<Single> primaryCurrent{};  // ampere RMS, where the mains voltage is known
    bool secondaryFuse = false;
    // The user's own stock: a kind of part it lists is chosen from it, the others from
    // the standard series.
    std::shared_ptr<const Catalogue> catalogue{};
    // The transformer the designer has, given by its data (full-load voltage and rated
    // current of each winding, no-load voltage, and the regulation over full load where
    // that was given): the list's transformer is that one.
    std::optional<GivenTransformer> givenTransformer{};
};

// Where a part comes from: the catalogue's name and line, the data given, or none (the
// standard series).
struct PartSource {
    std::string name;
    int line = 0;        // 0: a standard or given part
    bool given = false;  // the part of the data given (its name "given")
};

// "name, catalogue line 7": where a part of the user's catalogue came from, as the
// netlist notes it.
std::string catalogueLineOf(const PartSource& source);

// A rating of the chosen part beside the design's figure it was chosen from.
struct Rating {
    Single value = 0;
    Single figure = 0;
    Single margin = 0;  // percent the rating leaves over the figure
};

struct CapacitorPart {
    PartSource source{};
    Single count = 1;            // 2 for the doubler, each as below
    Rating capacitance{};        // farad; the margin is that of the low tolerance
    Rating voltage{};            // volt; the figure: the capacitor's at high mains and no load
    Rating rippleCurrent{};      // ampere RMS at 120 Hz and 85 °C; the figure: at the ripple frequency and ambient
    Single rippleFrequency = 0;  // m · f, hertz
    Single frequencyMultiplier = 0;
    Single temperatureMultiplier = 0;
    Single ratedLife = 0;         // hours at 85 °C
    Single coreTemperature = 0;   // °C
    Single life = 0;              // hours, an estimate
    std::optional<Single> esr{};  // ohm, where the catalogue gives it
};

struct RectifierPart {
    PartSource source{};
    Single count = 1;             // parts: 1 bridge, or the circuit's single diodes
    Single diodesPerPart = 1;     // 4 for the bridge
    Rating current{};             // average forward current, ampere; the figure: the part's own (I0 for the bridge)
    Rating voltage{};             // repetitive reverse voltage; the figure: the peak at high mains
    Rating surgeCurrent{};        // IFSM; the figure: the switch-on surge
    Rating i2t{};                 // A²s; the figure: the first half-cycle's
    Single drop = 0;              // the forward drop of its dissipation, volt: the catalogue's or the design's
    Single diodeDissipation = 0;  // watt
    Single partDissipation = 0;   // watt, all the diodes of one part
    bool heatsink = false;
};

struct TransformerPart {
    PartSource source{};
    Single halves = 1;         // 2 for the centre tap and the ± supply: two windings as below
    Rating power{};            // volt-ampere; the figure: the design's secondary power
    Rating voltage{};          // volt at full load; the figure: U2 at full load with the size's regulation
    Rating current{};          // ampere per winding; the figure: I2
    Single regulation = 0;     // percent over full load
    Single noLoadVoltage = 0;  // what the ordered secondary gives open circuit, volt
};

struct FusePart {
    Rating current{};  // ampere, slow-blow; the figure: the RMS current it carries
};

// What holds the switch-on current under the chosen rectifier's surge rating.
struct InrushPart {
    Single peakVoltage = 0;       // √2 · (1 + t) · U2, volt
    Single surgeRating = 0;       // the rectifier's IFSM, ampere
    Single loopResistance = 0;    // U_peak ÷ IFSM, ohm: what the loop needs
    Single designResistance = 0;  // r, the design's winding and diodes
    Single addedResistance = 0;   // what a series resistor or cold NTC adds, ohm; 0: none needed
    Single energy = 0;            // joule the capacitors take at high mains
};

enum class PartKind { Capacitor, Rectifier, Transformer, PrimaryFuse, SecondaryFuse, InrushLimiter };

// A figure that no part of the series or classes (or of the catalogue) reaches: the
// part, the rating's name and the figure that rating would have had to reach.
struct Shortfall {
    PartKind part = PartKind::Capacitor;
    std::string_view rating;
    Single figure = 0;  // 0 for "every figure together"
    bool fromCatalogue = false;
};

struct PartsList {
    std::optional<CapacitorPart> capacitor{};
    std::optional<RectifierPart> rectifier{};
    std::optional<TransformerPart> transformer{};
    std::optional<FusePart> primaryFuse{};
    std::optional<FusePart> secondaryFuse{};
    std::optional<InrushPart> inrushLimiter{};
    std::vector<Shortfall> shortfalls{};
};

// The parts of a computed design and its ratings, from the standard series and classes
// or the catalogue.
// A fault of the arithmetic raises.
PartsList choosePartsList(const DesignInput& input, const CircuitCoefficients& coefficients,
                          const DesignConstants& constants, const DesignResult& result, const PartRatings& ratings,
                          const PartsRequest& request);

// A standard capacitor's ripple rating raised to carry `rippleCurrent` (the supply as
// built may draw more than the design) at the part's ripple frequency and `ambient`;
// its core temperature and life estimate follow. A catalogue's part keeps its rating.
void coverRippleCurrent(CapacitorPart& part, Single rippleCurrent, Single ambient);

// The fuse raised to the next of the series that `current` (the supply as built) asks for.
void coverFuseCurrent(FusePart& fuse, Single current);

}  // namespace rectifier::parts
