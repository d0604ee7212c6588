#include "engine/text_figure_lines.hpp"

#include <algorithm>
#include <cmath>

#include "engine/design_record.hpp"
#include "engine/figure_lines.hpp"
#include "engine/method_warnings.hpp"
#include "engine/rounded_number.hpp"
#include "engine/shortest_number.hpp"

namespace rectifier::engine {

namespace {

// Which inputs a label or unit names (LabelInputs' fields).
constexpr unsigned namesCircuit = 1;  // through the part it is for
constexpr unsigned namesRipple = 2;   // with whether the design is a check, which rounds it
constexpr unsigned namesCurrent = 4;
constexpr unsigned namesMains = 8;
constexpr unsigned namesCapacitor = 16;
constexpr unsigned namesEvery = 31;

// The inputs the placeholders of `pattern` name; one this does not know names every input.
unsigned inputsNamedBy(std::string_view pattern) {
    static constexpr struct {
        std::string_view placeholder;
        unsigned names;
    } known[] = {{"{current}", namesCurrent},
                 {"{ripple}", namesRipple},
                 {"{+mains}", namesMains},
                 {"{-mains}", namesMains},
                 {"{-capacitor}", namesCapacitor}};
    unsigned names = 0;
    std::string rest(pattern);
    for (const auto& input : known) {
        for (std::size_t at; (at = rest.find(input.placeholder)) != std::string::npos;) {
            names |= input.names;
            rest.erase(at, input.placeholder.size());
        }
    }
    return rest.find('{') == std::string::npos ? names : namesEvery;
}

}  // namespace

void appendPadded(std::string& out, std::string_view text, std::size_t width, std::size_t leastBlanks) {
    std::size_t characters = 0;
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    out += text;
    out.append(std::max(leastBlanks, width > characters ? width - characters : 0), ' ');
}

// At least two blanks after a label that outgrows its column (a long mains tolerance or
// rated current in it), so that it never runs into its value.
void appendTextLine(std::string& out, std::string_view label, std::string_view value) {
    out += "  ";
    appendPadded(out, label, textLabelWidth, 2);
    out += value;
    out += '\n';
}

TextFigureLines::TextFigureLines(int digits)
    : digits_(digits), numbers_(designFigures().size()), inputs_(3), loadNumbers_(loadFigures().size()) {
    const std::span<const Figure> figures = designFigures();
    for (std::size_t k = 0; k < figures.size(); ++k) {
        const Figure& figure = figures[k];
        if (figure.textLine == 0) continue;
        const unsigned names = inputsNamedBy(figure.label) | inputsNamedBy(figure.unit) |
                               (figure.parts == LikeParts::One ? 0 : namesCircuit);
        lines_.push_back({.figure = &figure, .index = k, .names = names});
    }
    std::stable_sort(lines_.begin(), lines_.end(),
                     [](const Line& a, const Line& b) { return a.figure->textLine < b.figure->textLine; });
}

bool TextFigureLines::sameNamed(unsigned names, const LabelInputs& a, const LabelInputs& b) {
    const auto same = [names](unsigned input, bool equal) { return (names & input) == 0 || equal; };
    return same(namesCircuit, a.circuit == b.circuit) &&
           same(namesRipple, a.checked == b.checked && a.ripple == b.ripple) &&
           same(namesCurrent, a.current == b.current) && same(namesMains, a.mainsTolerance == b.mainsTolerance) &&
           same(namesCapacitor, a.capacitorTolerance == b.capacitorTolerance);
}

TextFigureLines::LabelInputs TextFigureLines::labelInputsOf(const DesignCase& c) {
    return {.circuit = c.circuit,
            .checked = c.checked.has_value(),
            .current = singleBits(c.current),
            .ripple = singleBits(c.ripple),
            .mainsTolerance = singleBits(c.constants.mainsTolerance),
            .capacitorTolerance = singleBits(c.supply.capacitorTolerance)};
}

const TextFigureLines::Line& TextFigureLines::lineFor(Line& line, const DesignCase& c, const LabelInputs& inputs) {
    if (!line.held || !sameNamed(line.names, line.inputs, inputs)) {
        line.label = "  ";
        appendPadded(line.label, figureLabel(*line.figure, c), textLabelWidth, 2);
        line.unit = figureUnit(*line.figure, c);
        line.inputs = inputs;
        line.held = true;
    }
    return line;
}

void TextFigureLines::appendHeading(std::string& text, const DesignCase& c) {
    if (c.checked) {
        text += designHeading(c);  // what the parts deliver, rounded: no design of a sweep shares it
        text += '\n';
        return;
    }
    if (headingStart_.empty() || headingCircuit_ != c.circuit || headingCore_ != c.core) {
        headingStart_ = designHeadingStart(c);
        headingCircuit_ = c.circuit;
        headingCore_ = c.core;
    }
    text += headingStart_;
    text += inputs_.textOf(0, c.voltage, appendShortestText);
    text += " V, ";
    text += inputs_.textOf(1, c.current, appendShortestText);
    text += " A, ripple ";
    text += inputs_.textOf(2, c.ripple, appendShortestText);
    text += " %\n";
}

void TextFigureLines::appendAssumptions(std::string& text, const DesignConstants& constants) {
    const std::array<std::uint32_t, 4> bits = {singleBits(constants.supplyFrequency), singleBits(constants.diodeDrop),
                                               singleBits(constants.fluxDensity), singleBits(constants.mainsTolerance)};
    if (!constantsHeld_ || bits != constants_) {
        assumptions_ = assumptionsText(constants);
        constants_ = bits;
        constantsHeld_ = true;
    }
    appendTextLine(text, "assumptions", assumptions_);
}

void TextFigureLines::appendFigures(std::string& text, const ComputedDesign& design) {
    const DesignCase& c = design.designCase;
    const LabelInputs inputs = labelInputsOf(c);
    readDesignFigures(design, readings_);
    bool open = false;  // a line written and not yet ended: a joined figure goes in brackets after it
    for (std::size_t n = 0; n < lines_.size(); ++n) {
        Line& line = lines_[n];
        const Figure& figure = *line.figure;
        const FigureReading& reading = readings_[line.index];
        value_.clear();
        if (const auto* name = std::get_if<std::string_view>(&reading)) {
            value_ += *name;
        } else if (const auto* value = std::get_if<double>(&reading)) {
            // In millionths (µF) where that is a finite Single, else in the unit itself.
            auto shown = static_cast<Single>(*value);
            bool millionths = false;
            if (figure.inMillionths) {
                if (const auto inMillionths = static_cast<Single>(*value * 1e6); std::isfinite(inMillionths)) {
                    shown = inMillionths;
                    millionths = true;
                }
            }
            value_ += numbers_.textOf(
                n, shown, [&](std::string& out, Single v) { out += shownNumber(v, figure.digits, digits_); });
            const std::string& unit = lineFor(line, c, inputs).unit;
            if (millionths || !unit.empty()) {
                value_ += millionths ? " µ" : " ";
                value_ += unit;
            }
        } else {
            continue;
        }
        if (figure.joined && open) {
            text += " (";
            text += value_;
            text += ')';
        } else {
            if (open) text += '\n';
            text += lineFor(line, c, inputs).label;
            text += value_;
            open = true;
        }
    }
    if (open) text += '\n';
    appendAssumptions(text, c.constants);
    if (!design.error.empty()) appendTextLine(text, errorKey, design.error);
    for (const std::string& warning : methodWarnings(design)) appendTextLine(text, "warning", warning);
}

void TextFigureLines::appendLoadRow(std::string& text, std::span<const std::string_view> cells) {
    static constexpr std::array<std::size_t, 2> columnWidths = {20, 22};  // the last column runs to the end
    text += "  ";
    for (std::size_t k = 0; k < cells.size(); ++k) {
        appendPadded(text, cells[k], k < columnWidths.size() ? columnWidths[k] : 0);
    }
    text += '\n';
}

void TextFigureLines::appendLoadHeadings(std::string& text) {
    if (loadHeadings_.empty()) {
        const std::vector<std::string> headings = loadColumnHeadings();
        const std::vector<std::string_view> cells(headings.begin(), headings.end());
        appendLoadRow(loadHeadings_, cells);
    }
    text += loadHeadings_;
}

void TextFigureLines::appendLoadRow(std::string& text, const LoadRow& row) {
    const std::span<const LoadFigure> columns = loadFigures();
    std::array<std::string_view, 8> cells{};
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const LoadFigure& column = columns[k];
        const FigureReading reading = column.read(row);
        const auto* value = std::get_if<double>(&reading);
        cells[k] = value == nullptr
                       ? column.missingText
                       : loadNumbers_.textOf(k, static_cast<Single>(*value), [&](std::string& out, Single v) {
                             out += shownNumber(v, column.digits, digits_);
                         });
    }
    appendLoadRow(text, std::span<const std::string_view>(cells).first(columns.size()));
}

}  // namespace rectifier::engine
