#include "engine/figure_lines.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/design_record.hpp"
#include "engine/input_names.hpp"
#include "engine/method_warnings.hpp"
#include "engine/rounded_number.hpp"
#include "engine/shortest_number.hpp"

namespace rectifier::engine {

namespace {

// An input or an assumption, as exactly as it was given: 12, 0.35, 1e-05.
std::string given(Single value) { return shortestText(value); }

// The figures that text shows on lines of their own, in the order of their lines.
std::vector<const Figure*> textLineFigures() {
    std::vector<const Figure*> lined;
    for (const Figure& figure : designFigures()) {
        if (figure.textLine != 0) lined.push_back(&figure);
    }
    std::stable_sort(lined.begin(), lined.end(),
                     [](const Figure* a, const Figure* b) { return a->textLine < b->textLine; });
    return lined;
}

// A figure's number and unit as text shows them: in millionths (µF) where that is a
// finite Single, else in the unit itself (a rated current near the top of the range).
std::pair<std::string, std::string> shownFigure(const Figure& figure, double value, const DesignCase& c, int digits) {
    std::string unit = figureUnit(figure, c);
    auto shown = static_cast<Single>(value);
    if (figure.inMillionths) {
        if (const auto millionths = static_cast<Single>(value * 1e6); std::isfinite(millionths)) {
            shown = millionths;
            unit = "µ" + unit;
        }
    }
    return {shownNumber(shown, figure.digits, digits), unit};
}

std::string withUnit(const std::pair<std::string, std::string>& shown) {
    return shown.second.empty() ? shown.first : shown.first + " " + shown.second;
}

// Which doubler and which ± supply, in words: the circuits' names do not tell.
std::string_view circuitNote(RectifierKind circuit) {
    if (circuit == RectifierKind::Doubler) return " (symmetric: the capacitors' midpoint tied to the winding)";
    if (circuit == RectifierKind::Dual) return " (± supply: centre-tapped winding, bridge, +U0 and -U0 about the tap)";
    return {};
}

}  // namespace

std::string assumptionsText(const DesignConstants& constants) {
    return given(constants.supplyFrequency) + " Hz supply, " + given(constants.diodeDrop) + " V diode drop, " +
           given(constants.fluxDensity) + " T flux density, mains " + given(constants.mainsTolerance) +
           " % either side";
}

std::string designHeadingStart(const DesignCase& c) {
    return std::string(circuitName(c.circuit)) + std::string(circuitNote(c.circuit)) + ", core " +
           std::string(namesOf(c.core).cyrillic) + ": ";
}

std::string designHeading(const DesignCase& c) {
    const std::string circuit = designHeadingStart(c);
    // What a check's parts deliver, rounded as every computed figure is.
    if (c.checked) {
        return circuit + "check: " + roundedText(c.voltage, 4) + " V at " + given(c.current) + " A, ripple " +
               roundedText(c.ripple, 4) + " %";
    }
    return circuit + given(c.voltage) + " V, " + given(c.current) + " A, ripple " + given(c.ripple) + " %";
}

std::vector<FigureLine> figureLines(const ComputedDesign& design, int digits) {
    static const std::vector<const Figure*> lined = textLineFigures();
    const DesignCase& c = design.designCase;
    std::vector<FigureLine> lines;
    for (const Figure* figure : lined) {
        const FigureReading reading = figure->read(design);
        std::string text;
        std::pair<std::string, std::string> shown;  // a number's text and unit; none for a name
        if (const auto* name = std::get_if<std::string_view>(&reading)) {
            text = *name;
        } else if (const auto* value = std::get_if<double>(&reading)) {
            shown = shownFigure(*figure, *value, c, digits);
            text = withUnit(shown);
        } else {
            continue;
        }
        if (figure->joined && !lines.empty()) {
            lines.back().text += " (" + text + ")";
        } else {
            lines.push_back({figure->key, figure->group, figureLabel(*figure, c), text, figureColumnLabel(*figure),
                             figureColumnUnit(*figure), shown.first, shown.second, figurePart(*figure, c)});
        }
    }
    lines.push_back({"assumptions", FigureGroup::Design, "assumptions", assumptionsText(c.constants)});
    if (!design.error.empty()) lines.push_back({errorKey, FigureGroup::Design, std::string(errorKey), design.error});
    for (std::string& warning : methodWarnings(design)) {
        lines.push_back({warningsKey, FigureGroup::Design, "warning", std::move(warning)});
    }
    return lines;
}

std::vector<std::string> loadColumnHeadings() {
    std::vector<std::string> headings;
    for (const LoadFigure& column : loadFigures())
        headings.push_back(std::string(column.label) + ", " + std::string(column.unit));
    return headings;
}

std::vector<std::string> loadCells(const LoadRow& row, int digits) {
    std::vector<std::string> cells;
    for (const LoadFigure& column : loadFigures()) {
        const FigureReading reading = column.read(row);
        const auto* value = std::get_if<double>(&reading);
        cells.push_back(value == nullptr ? std::string(column.missingText)
                                         : shownNumber(static_cast<Single>(*value), column.digits, digits));
    }
    return cells;
}

std::string shownNumber(Single value, TextDigits rule, int digits) {
    return rule == TextDigits::Exact ? given(value) : roundedText(value, digits);
}

}  // namespace rectifier::engine
