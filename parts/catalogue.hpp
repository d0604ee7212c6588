#pragma once
// A user's own stock of parts, read from CSV text: a header naming the columns, then a
// row a part. Which columns a row needs depends on its `part`:
//   transformer  voltage (full load, V RMS), current (A) or power (VA),
//                no_load_voltage (V RMS) or regulation (% over full load)
//   capacitor    capacitance (F), voltage (V), ripple_current (A RMS at 120 Hz, 85 °C),
//                life (h at 85 °C, optional), esr (Ω at 100 Hz, optional)
//   rectifier    current (A average), voltage (V repetitive reverse), surge_current
//                (IFSM, A), drop (V forward, optional)
// and `name`, optional, for every row. A cell that a row's part does not use is empty.
// The first fault refuses the whole text, with its line and column.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "arith/numeric.hpp"

namespace rectifier::parts {

struct CatalogueTransformer {
    std::string name;
    int line = 0;
    Single voltage = 0;  // rated, at full load
    std::optional<Single> current{};
    std::optional<Single> power{};
    std::optional<Single> noLoadVoltage{};
    std::optional<Single> regulation{};
};

struct CatalogueCapacitor {
    std::string name;
    int line = 0;
    Single capacitance = 0;
    Single voltage = 0;
    Single rippleCurrent = 0;
    std::optional<Single> life{};
    std::optional<Single> esr{};
};

struct CatalogueRectifier {
    std::string name;
    int line = 0;
    Single current = 0;
    Single voltage = 0;
    Single surgeCurrent = 0;
    std::optional<Single> drop{};
};

struct Catalogue {
    std::vector<CatalogueTransformer> transformers;
    std::vector<CatalogueCapacitor> capacitors;
    std::vector<CatalogueRectifier> rectifiers;
};

// The fault of a catalogue: where it is (line and column from 1) and what is wrong.
class CatalogueError : public std::runtime_error {
public:
    CatalogueError(int line, int column, const std::string& message)
        : std::runtime_error(message), line_(line), column_(column) {}
    int line() const { return line_; }
    int column() const { return column_; }

private:
    int line_;
    int column_;
};

// The columns a catalogue may have, in the order the manual lists them.
inline constexpr std::string_view catalogueColumns[] = {
    "part",       "name",           "capacitance", "voltage",       "current", "power", "no_load_voltage",
    "regulation", "ripple_current", "life",        "surge_current", "drop",    "esr"};

// The highest ESR a capacitor's row may give, ohm.
inline constexpr Single maximumCatalogueEsr = 100;

// The parts of a catalogue's text; raises CatalogueError for the first fault.
Catalogue readCatalogue(std::string_view text);

}  // namespace rectifier::parts
