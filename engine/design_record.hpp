#pragma once
// A computed design as the machine formats and the bindings give it: its figures by
// key, in the order of the table of figures, its load points as records of their own.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/figures.hpp"

namespace rectifier::engine {

// A figure as the formats write it: a number (the simulator's rounded to the nearest
// Single), a name, or nothing where it could not be computed.
using FieldValue = std::variant<std::monostate, Single, std::string_view>;

FieldValue fieldValueOf(const FigureReading& reading);

struct NamedField {
    std::string_view name;
    FieldValue value;
};

using FieldRecord = std::vector<NamedField>;

// After the figures: `warningsKey` with the method's and the simulated ones (where there
// are any, or a simulation), then `loadKey` with a record per load point, then `errorKey`.
inline constexpr std::string_view warningsKey = "warnings";
inline constexpr std::string_view loadKey = "load";
inline constexpr std::string_view asBuiltKey = "as_built";
inline constexpr std::string_view errorKey = "error";

// Whether a record has `figure`: the simulated ones with `simulated`, the refined ones
// with `refined` too, every other always.
bool recordHas(const Figure& figure, bool simulated, bool refined);
// The places in the table of the figures that a record has, in their order.
std::vector<std::size_t> recordedFigures(bool simulated, bool refined);

struct DesignRecord {
    FieldRecord fields;
    std::optional<std::vector<std::string>> warnings;  // with the simulated fields: `warningsKey`
    // With --parts: a record a part (`partsKey`), and the figures no part reaches (`partsWarningsKey`).
    std::optional<std::vector<FieldRecord>> parts;
    std::optional<std::vector<std::string>> partsWarnings;
    // With --parts and the parts for it: the supply as built, under the design's keys (`asBuiltKey`).
    std::optional<FieldRecord> asBuilt;
    std::vector<FieldRecord> load;
    FieldValue error;
};

// The figures of the design, the simulated ones when `simulated`, the refined ones when
// `refined` too.
DesignRecord designRecord(const ComputedDesign& design, bool simulated, bool refined = false);

// The same without its load points, for a writer that takes them one at a time.
DesignRecord designRecordWithoutLoad(const ComputedDesign& design, bool simulated, bool refined = false);
// The same without its figures' fields too, for a writer that reads them from the table
// (readDesignFigures).
DesignRecord designRecordBesideFigures(const ComputedDesign& design, bool simulated, bool refined = false);

// The warnings of a design: the method's, then the simulation's when `simulated`;
// nothing where there are none and no simulation.
std::optional<std::vector<std::string>> designWarnings(const ComputedDesign& design, bool simulated, bool refined);

// The record of one load point.
FieldRecord loadRecord(const LoadRow& row);

// The design's error, or nothing.
FieldValue errorValue(const ComputedDesign& design);

}  // namespace rectifier::engine
