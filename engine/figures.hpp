#pragma once
// The one table of a design's figures: for each its key (JSON, CSV, the Python dicts),
// its label and unit (text for people, the page), its group, which of several like
// parts it is for, how text rounds it, where text shows it, and how to read it from a
// computed design. Every writer and front end reads this table; a new figure is a row
// of it (figures.cpp).

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/sweep.hpp"
#include "study/study_figures.hpp"

namespace rectifier::engine {

// The inputs identify a design; the rest are headed so on the page: the design itself,
// the working of the method, the parts' ratings, the ripple's trough with what a
// regulator after the filter is left, and (with a simulation) what ngspice measured and
// the refined design.
enum class FigureGroup { Input, Design, Working, Ratings, Simulated, Refined, Regulator };

// The part of a figure when the circuit has two alike: one half of the centre tap's
// winding, or each of the doubler's two capacitors. The label says so.
enum class LikeParts { One, WindingHalves, Capacitors };

// How text for people shows a number: rounded to the digits asked for, or exactly, the
// shortest text that reads back as it (an input, the angle in degrees).
enum class TextDigits { Rounded, Exact };

// A figure of a design: a number (a Single widened, or the simulator's double), a name,
// or nothing where it was not computed.
using FigureReading = std::variant<std::monostate, double, std::string_view>;

struct Figure {
    std::string_view key{};
    // The label and unit may name the design's inputs: {current} (I0), {ripple} (p),
    // {+mains} and {-mains} (", +10 % mains").
    std::string_view label{};
    std::string_view unit{};
    FigureGroup group = FigureGroup::Design;
    LikeParts parts = LikeParts::One;
    TextDigits digits = TextDigits::Rounded;
    // The figure's place among the lines of a design in text (0: no line of its own);
    // `joined`: in brackets after the line before it, as the angle in radians.
    int textLine = 0;
    bool joined = false;
    // Shown in millionths (µF) where that is a finite Single, as the capacitance.
    bool inMillionths = false;
    FigureReading (*read)(const ComputedDesign&) = nullptr;
    // A simulated or refined figure: the one it is compared with in text, the method's.
    FigureReading (*comparedWith)(const ComputedDesign&) = nullptr;
    // A simulated figure held to that one as to a rating: more than it by a margin is a warning.
    bool heldToRating = false;
    // A name (a word) rather than a number, even where the design has none to give.
    bool name = false;
    // An input given by an option whose name is not its key's ("no-load-voltage" for
    // transformer_no_load_voltage); empty: the key's, its underscores dashes.
    std::string_view option{};
    // The figure of a tolerance study that is this quantity, which takes its key and unit
    // from this row (study_figure_rows.hpp).
    std::optional<study::Figure> studied{};
    // The figure's place in text's table of the supply as built beside the design, spaced
    // by tens (0: not in it); JSON, CSV and Python give the supply as built every figure.
    int asBuiltLine = 0;
};

// A figure of a load point, read from its row.
struct LoadFigure {
    std::string_view key{};
    std::string_view label{};
    std::string_view unit{};
    TextDigits digits = TextDigits::Rounded;
    std::string_view missingText = "-";  // what text shows where the point has no such figure
    FigureReading (*read)(const LoadRow&) = nullptr;
};

// A figure of a part by name, in the table's order: a key is spelled once, in its row.
// clang-format off
enum class PartKey {
    Part, Name, CatalogueLine, Winding, Count,
    Capacitance, CapacitanceFigure, CapacitanceMargin,
    Voltage, VoltageFigure, VoltageMargin,
    Current, CurrentFigure, CurrentMargin,
    Power, PowerFigure, PowerMargin,
    RippleCurrent, RippleCurrentFigure, RippleCurrentMargin,
    SurgeCurrent, SurgeCurrentFigure, SurgeCurrentMargin,
    I2t, I2tFigure, I2tMargin,
    RippleFrequency, FrequencyMultiplier, TemperatureMultiplier,
    RatedLife, CoreTemperature, Life,
    Diodes, DiodeDissipation, Dissipation, Heatsink,
    Regulation, NoLoadVoltage,
    PeakVoltage, LoopResistance, TotalResistance, Resistance,
    Energy, Esr, Drop,
};
// clang-format on

// A figure of a part of the parts list (--parts): its key (JSON, CSV, the Python dicts)
// and its unit; a rating's key is followed by `<key>_figure`, the design's figure it was
// chosen from, and `<key>_margin`, percent.
struct PartFigure {
    PartKey id{};
    std::string_view key{};
    std::string_view unit{};
};

// Every figure of a part, in the order CSV writes them, the row of each `PartKey` at
// its place; a catalogue's columns are among their keys.
std::span<const PartFigure> partFigures();
// The row of `id`: its key and unit.
const PartFigure& partFigure(PartKey id);

// Every figure of a design, in the order JSON and CSV write them: the inputs first,
// then the method's, then the simulated and the refined ones.
std::span<const Figure> designFigures();
// The readings of a design's figures, in the table's order.
using DesignReadings = std::vector<FigureReading>;
// The reading of every figure of `design`, the same as each figure's `read`, into
// `readings`, which takes as many as the table has: kept from one design to the
// next, it is allocated once.
void readDesignFigures(const ComputedDesign& design, DesignReadings& readings);
// The figures of text's table of the supply as built, in its order (asBuiltLine).
std::span<const Figure* const> asBuiltTableFigures();
// The inputs, the first of them, which identify a design.
std::span<const Figure> inputFigures();
// The figures of a load point, in their order.
std::span<const LoadFigure> loadFigures();

// What the page heads a group with, and what text titles its comparison columns with
// (for the simulated and refined groups).
std::string_view groupHeading(FigureGroup group);
struct ComparisonTitles {
    std::string_view table;
    std::string_view method;
    std::string_view other;
};
std::optional<ComparisonTitles> comparisonTitles(FigureGroup group);

// The label of `figure` for the design of `designCase`, its inputs put in and its part named.
std::string figureLabel(const Figure& figure, const DesignCase& designCase);
std::string figureUnit(const Figure& figure, const DesignCase& designCase);

// The label and unit of `figure` as the heading of a sweep's column, the same for every
// design: the inputs named, not put in ("voltage at I0", ", high mains"), and no part.
std::string figureColumnLabel(const Figure& figure);
std::string figureColumnUnit(const Figure& figure);

// What the label of `figure` adds for the design's part: "each half", "each of 2", or
// nothing.
std::string_view figurePart(const Figure& figure, const DesignCase& designCase);

}  // namespace rectifier::engine
