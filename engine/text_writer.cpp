// Text for people: per design a block of labelled values with their units, rounded
// to the digits asked for, the assumptions used, and the load table.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/as_built.hpp"
#include "engine/design_writer.hpp"
#include "engine/figure_lines.hpp"
#include "engine/figures.hpp"
#include "engine/parts_text.hpp"
#include "engine/rounded_number.hpp"
#include "engine/shortest_number.hpp"
#include "engine/simulation_warnings.hpp"
#include "engine/text_figure_lines.hpp"

namespace rectifier::engine {

namespace {

constexpr std::size_t chunkBytes = 64 * 1024;

std::string padded(std::string_view text, std::size_t width) {
    std::string out;
    appendPadded(out, text, width);
    return out;
}

constexpr std::size_t labelWidth = textLabelWidth;

// A figure as a number (µ for millionths), or NaN where there is none.
double numberOf(const FigureReading& reading, bool inMillionths) {
    const auto* value = std::get_if<double>(&reading);
    if (value == nullptr) return double(NAN);
    return inMillionths ? 1e6 * *value : *value;
}

// A figure rounded to `digits`, or a dash where there is none.
std::string shownNumber(double value, int digits) {
    return std::isnan(value) ? std::string("-") : roundedText(static_cast<Single>(value), digits);
}

// One row of a comparison: the label, both figures and the difference in percent of the first.
void appendComparisonRow(std::string& text, const std::string& label, double first, double second, int digits,
                         std::size_t width = 30) {
    const auto shown = [&](double value) { return shownNumber(value, digits); };
    char difference[32] = "-";
    if (!std::isnan(first) && !std::isnan(second)) {
        std::snprintf(difference, sizeof difference, "%+.1f %%", 100 * (second - first) / first);
    }
    text += "  " + padded(label, width) + padded(shown(first), 13) + padded(shown(second), 13) + difference + '\n';
}

std::string comparisonLabel(const Figure& figure, const DesignCase& designCase) {
    return figureLabel(figure, designCase) + ", " + (figure.inMillionths ? "µ" : "") + figureUnit(figure, designCase);
}

// The figures of `group` (simulated or refined) beside those they are compared with, the
// difference in percent of the method's; a figure that does not exist is a dash.
void appendComparison(std::string& text, const ComputedDesign& design, FigureGroup group, int digits) {
    const ComparisonTitles titles = *comparisonTitles(group);
    text += "  " + padded(std::string(titles.table), 30) + padded(std::string(titles.method), 13) +
            padded(std::string(titles.other), 13) + "difference\n";
    for (const Figure& figure : designFigures()) {
        if (figure.group != group) continue;
        appendComparisonRow(text, comparisonLabel(figure, design.designCase),
                            numberOf(figure.comparedWith(design), figure.inMillionths),
                            numberOf(figure.read(design), figure.inMillionths), digits);
    }
}

// The supply built from the chosen parts beside the design: the check's output and
// ripple (the capacitor at its low tolerance), the winding and capacitor it was given,
// and the ratings it asks of the parts.
void appendAsBuilt(std::string& text, const ComputedDesign& design, int digits) {
    if (!design.asBuilt) return;
    text += "  " + padded("as built: the parts checked", labelWidth) + padded("design", 13) + padded("as built", 13) +
            "difference\n";
    for (const Figure* figure : asBuiltTableFigures()) {
        appendComparisonRow(text, comparisonLabel(*figure, design.designCase),
                            numberOf(figure->read(design), figure->inMillionths),
                            numberOf(figure->read(*design.asBuilt), figure->inMillionths), digits, labelWidth);
    }
    text +=
        "  the capacitor at its low tolerance, the transformer's resistance from its full-load voltage and current\n";
    if (!design.asBuilt->error.empty()) text += "  as built: " + design.asBuilt->error + '\n';
}

// The supply as built on the bench of its parts: each simulated figure beside the
// design's and the as-built check's figure it is compared with, the difference in
// percent of the check's.
void appendAsBuiltSimulation(std::string& text, const ComputedDesign& design, int digits) {
    if (!design.asBuilt || !design.asBuilt->simulated) return;
    const ComputedDesign& built = *design.asBuilt;
    text += "  " + padded("as built on the bench", 30) + padded("design", 13) + padded("as built", 13) +
            padded("simulated", 13) + "difference\n";
    for (const Figure& figure : designFigures()) {
        if (figure.group != FigureGroup::Simulated) continue;
        const double checked = numberOf(figure.comparedWith(built), figure.inMillionths);
        const double simulated = numberOf(figure.read(built), figure.inMillionths);
        std::string row = padded(comparisonLabel(figure, built.designCase), 30) +
                          padded(shownNumber(numberOf(figure.comparedWith(design), figure.inMillionths), digits), 13);
        appendComparisonRow(text, row, checked, simulated, digits, 43);
    }
}

// The simulated figures beside the computed ones; the ripple is compared with the
// permitted one, 2 · Kp · U0 peak to peak.
void appendSimulation(std::string& text, const ComputedDesign& design, int digits) {
    if (!design.simulated || !design.result() || !design.partRatings()) return;
    appendComparison(text, design, FigureGroup::Simulated, digits);
}

// The method's design and the refined one side by side: the winding and the capacitor,
// and what each gives in simulation.
void appendRefinement(std::string& text, const ComputedDesign& design, int digits) {
    if (!design.simulated || !design.simulated->refinement || !design.result() || !design.partRatings()) return;
    appendComparison(text, design, FigureGroup::Refined, digits);
}

void appendWarnings(std::string& text, const ComputedDesign& design, bool refined) {
    for (const std::string& warning : simulationWarnings(design, refined)) text += "  " + warning + '\n';
}

// The load table, its columns the load figures': the current as given, the angle
// rounded, the voltage as the dialogue's table cuts it, to hundredths.
// The rows go to `writeOut` in pieces as they are computed: a design of a million of
// them is never held whole.
void appendLoadTable(std::string& text, const ComputedDesign& design, TextFigureLines& lines,
                     const std::function<void(std::string&)>& writeOut) {
    if (loadRowCount(design) == 0) return;
    lines.appendLoadHeadings(text);
    forEachLoadRow(design, [&](const LoadRow& row) {
        lines.appendLoadRow(text, row);
        if (text.size() >= chunkBytes) writeOut(text);
    });
}

class TextWriter final : public DesignWriter {
public:
    TextWriter(ByteOutput& output, bool simulated, int digits, TextEncoder encoder, bool refined)
        : output_(output),
          simulated_(simulated),
          refined_(simulated && refined),
          digits_(digits),
          encoder_(std::move(encoder)),
          lines_(digits) {}

    void write(const ComputedDesign& design) override {
        std::string& text = block_;
        text.clear();
        if (!first_) text += '\n';
        first_ = false;
        lines_.appendHeading(text, design.designCase);
        lines_.appendFigures(text, design);
        if (simulated_) {
            appendSimulation(text, design, digits_);
            appendWarnings(text, design, refined_);
        }
        if (refined_) appendRefinement(text, design, digits_);
        if (design.parts) {
            appendPartsText(text, *design.parts, *design.designCase.partsRequest, digits_);
            appendAsBuilt(text, design, digits_);
            appendAsBuiltSimulation(text, design, digits_);
            for (const std::string& warning : asBuiltWarnings(design)) text += "  warning: " + warning + '\n';
        }
        const auto writeOut = [&](std::string& piece) {
            output_.write(encoder_(piece));
            piece.clear();
        };
        appendLoadTable(text, design, lines_, writeOut);
        writeOut(text);
    }

    void finish() override {}

private:
    ByteOutput& output_;
    bool simulated_;
    bool refined_;
    int digits_;
    TextEncoder encoder_;
    TextFigureLines lines_;
    std::string block_;  // a design's block, its room kept for the next
    bool first_ = true;
};

}  // namespace

std::unique_ptr<DesignWriter> makeTextWriter(ByteOutput& output, bool simulated, int digits, TextEncoder encoder,
                                             bool refined) {
    return std::make_unique<TextWriter>(output, simulated, digits, std::move(encoder), refined);
}

}  // namespace rectifier::engine
