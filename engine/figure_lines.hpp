#pragma once
// A design's figures as text for people shows them, line by line: the heading, each
// figure's label and value (rounded, with its unit), the assumptions and the error,
// and the load table's cells. The text writer lays them out in columns; the page's
// design view shows them in tables, grouped as the table of figures groups them.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/figures.hpp"

namespace rectifier::engine {

// "bridge, core ШЛ: 12 V, 1 A, ripple 5 %".
std::string designHeading(const DesignCase& designCase);
// Its circuit and core, up to the colon and its blank: "bridge, core ШЛ: ".
std::string designHeadingStart(const DesignCase& designCase);
// The assumptions' line: "50 Hz supply, 0.7 V diode drop, 1.4 T flux density, mains 10 % either side".
std::string assumptionsText(const DesignConstants& constants);

// A figure's number as text shows it: exactly as given, or to `digits` significant digits.
std::string shownNumber(Single value, TextDigits rule, int digits);

struct FigureLine {
    std::string_view key;  // the figure's key, or "assumptions" or the error's key
    FigureGroup group;     // the group of its figure; the assumptions and the error: Design
    std::string label;
    std::string text;  // the value with its unit, as text shows it
    // The same figure as a sweep's column shows it: the label the same for every design
    // (figureColumnLabel, figureColumnUnit), the number alone, rounded as in `text`, and its unit as shown
    // (µF); the part the design's label names ("each half"), or none. Empty for the
    // assumptions and the error.
    std::string column{};
    std::string columnUnit{};
    std::string number{};
    std::string unit{};
    std::string_view part{};
};

// The figures that exist, in the order of their lines, those joined to a line in
// brackets after it; then the assumptions and, where there is one, the error.
std::vector<FigureLine> figureLines(const ComputedDesign& design, int digits);

// The load table's column headings ("load current, A") and a row's cells.
std::vector<std::string> loadColumnHeadings();
std::vector<std::string> loadCells(const LoadRow& row, int digits);

}  // namespace rectifier::engine
