#pragma once
// The parts list of a design as the formats write it: a record a part, each rating
// under the name the design uses for it, beside the figure it was chosen from
// (`<rating>_figure`) and the margin it leaves, percent (`<rating>_margin`); and the
// figures that no part reaches, as warnings naming the part.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/design_record.hpp"
#include "parts/parts_list.hpp"

namespace rectifier::engine {

inline constexpr std::string_view partsKey = "parts";
inline constexpr std::string_view partsWarningsKey = "parts_warnings";

// A part's record: its `part` first, then its ratings and figures.
struct PartRecord {
    std::string_view part;
    FieldRecord fields;
};

// The records of the chosen parts, in the order capacitor, rectifier, transformer,
// fuses, inrush limiter. The record's texts point into `list`.
std::vector<PartRecord> partRecords(const parts::PartsList& list);

// Every key a part record may have, in the order CSV writes them.
std::span<const std::string_view> partKeys();

// A line for each figure that no standard part reaches.
std::vector<std::string> partsWarnings(const parts::PartsList& list);

// The name of a part as the records give it: "capacitor", "fuse", "inrush limiter".
std::string_view partName(parts::PartKind kind);

}  // namespace rectifier::engine
