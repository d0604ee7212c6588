#pragma once
// A computed design as the machine formats and the bindings give it: its fields by
// name, in the order JSON writes them, its load points as records of their own.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/design_fields.hpp"

namespace rectifier::engine {

struct NamedField {
    std::string_view name;
    FieldValue value;
};

using FieldRecord = std::vector<NamedField>;

inline constexpr std::string_view loadKey = "load";
inline constexpr std::string_view errorKey = "error";

// The fields of the design (with the simulated ones after them when `simulated`),
// then `loadKey` with a record per load point, then `errorKey`.
inline constexpr std::string_view warningsKey = "warnings";

struct DesignRecord {
    FieldRecord fields;
    std::optional<std::vector<std::string>> warnings;  // with the simulated fields: `warningsKey`
    std::vector<FieldRecord> load;
    FieldValue error;
};

// The fields of the design, the simulated ones when `simulated`, the refined ones when
// `refined` too.
DesignRecord designRecord(const ComputedDesign& design, bool simulated, bool refined = false);

// The same without its load points, for a writer that takes them one at a time.
DesignRecord designRecordWithoutLoad(const ComputedDesign& design, bool simulated, bool refined = false);

// The record of one load point.
FieldRecord loadRecord(const LoadRow& row);

}  // namespace rectifier::engine
