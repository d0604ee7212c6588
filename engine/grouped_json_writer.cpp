// The designs as the page's design view shows them: JSON, one object a design with its
// heading, its figures as text shows them (label and rounded value with its unit)
// grouped under the headings of the table of figures, and its load table's cells; with
// the parts list, its parts and their ratings, their warnings, and the supply as built
// grouped as the design is.

#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "engine/as_built.hpp"
#include "engine/design_writer.hpp"
#include "engine/figure_lines.hpp"
#include "engine/json_text.hpp"
#include "engine/parts_record.hpp"
#include "engine/parts_text.hpp"
#include "engine/rounded_number.hpp"
#include "engine/shortest_number.hpp"

namespace rectifier::engine {

namespace {

constexpr std::size_t chunkBytes = 64 * 1024;

// The groups a figure line may be shown under, in the order they are shown.
constexpr FigureGroup shownGroups[] = {FigureGroup::Design,  FigureGroup::Regulator, FigureGroup::Working,
                                       FigureGroup::Ratings, FigureGroup::Simulated, FigureGroup::Refined};

void appendStrings(std::string& text, const std::vector<std::string>& strings) {
    text += '[';
    for (std::size_t k = 0; k < strings.size(); ++k) {
        if (k != 0) text += ',';
        appendJsonString(text, strings[k]);
    }
    text += ']';
}

void appendField(std::string& text, std::string_view name, std::string_view value) {
    text += ",\"";
    text += name;
    text += "\":";
    appendJsonString(text, value);
}

// The inputs of the design as given, each with its key, label, unit and text ("12",
// "bridge"), so that the page can tell the inputs that vary in a sweep.
void appendInputs(std::string& text, const ComputedDesign& design) {
    text += "\"inputs\":[";
    bool first = true;
    for (const Figure& figure : inputFigures()) {
        const FigureReading reading = figure.read(design);
        std::string value;
        if (const auto* number = std::get_if<double>(&reading)) value = shortestText(static_cast<Single>(*number));
        if (const auto* name = std::get_if<std::string_view>(&reading)) value = *name;
        text += first ? "{\"key\":" : ",{\"key\":";
        first = false;
        appendJsonString(text, figure.key);
        appendField(text, "label", figure.label);
        appendField(text, "unit", figure.unit);
        appendField(text, "text", value);
        text += '}';
    }
    text += "],";
}

void appendGroups(std::string& text, const std::vector<FigureLine>& lines) {
    text += "\"groups\":[";
    bool firstGroup = true;
    for (const FigureGroup group : shownGroups) {
        bool firstLine = true;
        for (const FigureLine& line : lines) {
            if (line.group != group) continue;
            if (firstLine) {
                text += firstGroup ? "{\"heading\":" : ",{\"heading\":";
                appendJsonString(text, groupHeading(group));
                text += ",\"figures\":[";
                firstGroup = false;
            }
            text += firstLine ? "{\"key\":" : ",{\"key\":";
            firstLine = false;
            appendJsonString(text, line.key);
            text += ",\"label\":";
            appendJsonString(text, line.label);
            text += ",\"text\":";
            appendJsonString(text, line.text);
            appendField(text, "column", line.column);
            appendField(text, "columnUnit", line.columnUnit);
            appendField(text, "number", line.number);
            appendField(text, "unit", line.unit);
            appendField(text, "part", line.part);
            text += '}';
        }
        if (!firstLine) text += "]}";
    }
    text += ']';
}

// What a design or a check delivers, its U0 and ripple, rounded as its figures are.
std::vector<FigureLine> deliveredLines(const ComputedDesign& design, int digits) {
    std::vector<FigureLine> lines;
    const DesignCase& c = design.designCase;
    for (const auto& [key, label, value, unit] : {std::tuple{"voltage", "rectified voltage U0", c.voltage, "V"},
                                                  std::tuple{"ripple", "permitted ripple p", c.ripple, "%"}}) {
        const std::string number = roundedText(value, digits);
        lines.push_back({key, FigureGroup::Design, label, number + " " + unit, label, unit, number, unit});
    }
    return lines;
}

// The parts as the list shows them: each part's heading and notes, and each rating's
// label, rounded value and figure, unit, margin and notes.
void appendParts(std::string& text, const ComputedDesign& design, int digits) {
    text += ",\"parts\":[";
    bool firstPart = true;
    for (const PartsEntry& entry : partsEntries(*design.parts, *design.designCase.partsRequest, digits)) {
        text += firstPart ? "{\"heading\":" : ",{\"heading\":";
        firstPart = false;
        appendJsonString(text, entry.heading);
        text += ",\"notes\":";
        appendStrings(text, entry.notes);
        text += ",\"ratings\":[";
        bool firstRating = true;
        for (const PartsRating& rating : entry.ratings) {
            text += firstRating ? "{\"label\":" : ",{\"label\":";
            firstRating = false;
            appendJsonString(text, rating.label);
            appendField(text, "value", rating.value);
            appendField(text, "figure", rating.figure);
            appendField(text, "unit", rating.unit);
            appendField(text, "margin", rating.margin);
            text += ",\"notes\":";
            appendStrings(text, rating.notes);
            text += '}';
        }
        text += "]}";
    }
    text += "],\"partsWarnings\":";
    const std::vector<std::string> warnings = partsAndAsBuiltWarnings(design);
    appendStrings(text, warnings);
    if (design.asBuilt) {
        std::vector<FigureLine> lines = deliveredLines(*design.asBuilt, digits);
        for (FigureLine& line : figureLines(*design.asBuilt, digits)) lines.push_back(std::move(line));
        text += ",\"asBuilt\":{";
        appendGroups(text, lines);
        text += ",\"design\":{";
        appendGroups(text, deliveredLines(design, digits));
        text += "}}";
    }
}

class GroupedJsonWriter final : public DesignWriter {
public:
    GroupedJsonWriter(ByteOutput& output, int digits) : output_(output), digits_(digits) {}

    void write(const ComputedDesign& design) override {
        std::string text = first_ ? "[\n{\"heading\":" : ",\n{\"heading\":";
        first_ = false;
        appendJsonString(text, designHeading(design.designCase));
        text += ',';
        appendInputs(text, design);
        appendGroups(text, figureLines(design, digits_));
        if (design.parts) appendParts(text, design, digits_);
        text += ",\"load\":{\"columns\":";
        appendStrings(text, loadColumnHeadings());
        text += ",\"rows\":[";
        bool firstRow = true;
        forEachLoadRow(design, [&](const LoadRow& row) {
            if (!firstRow) text += ',';
            firstRow = false;
            appendStrings(text, loadCells(row, digits_));
            if (text.size() >= chunkBytes) {
                output_.write(text);
                text.clear();
            }
        });
        text += "]}}";
        output_.write(text);
    }

    void finish() override { output_.write(first_ ? "[]\n" : "\n]\n"); }

private:
    ByteOutput& output_;
    int digits_;
    bool first_ = true;
};

}  // namespace

std::unique_ptr<DesignWriter> makeGroupedJsonWriter(ByteOutput& output, int digits) {
    return std::make_unique<GroupedJsonWriter>(output, digits);
}

}  // namespace rectifier::engine
