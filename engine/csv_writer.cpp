// CSV (RFC 4180, lines ended by CR LF): a header row, then per design one row with
// its figures and an empty load_current, and one row per load point that repeats
// the design's inputs. Empty fields stand for figures that could not be computed.
// With --parts, the parts list instead: a row a part, after the design's inputs, a row
// for the supply as built (part as_built) under the design's keys, and a row for each
// figure that no part reaches and each part that does not hold as built; the design's
// inputs are named design_voltage and so on, apart from the part's ratings.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/as_built.hpp"
#include "engine/design_record.hpp"
#include "engine/design_writer.hpp"
#include "engine/figures.hpp"
#include "engine/last_line_members.hpp"
#include "engine/last_number_texts.hpp"
#include "engine/parts_record.hpp"
#include "engine/shortest_number.hpp"

namespace rectifier::engine {

namespace {

constexpr std::size_t chunkBytes = 64 * 1024;

// A field, quoted when it holds a comma, a quotation mark or a line break.
void appendField(std::string& row, std::string_view text) {
    // One pass over a short name, not a search for each of the four characters.
    if (std::none_of(text.begin(), text.end(), [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; })) {
        row += text;
        return;
    }
    row += '"';
    for (const char c : text) {
        if (c == '"') row += '"';
        row += c;
    }
    row += '"';
}

// Appends a field, a comma before each but the row's first. A number's text has no
// character that wants quotes: it goes straight into the row.
void appendValue(std::string& row, const FieldValue& value, bool& first) {
    if (!first) row += ',';
    first = false;
    if (const auto* number = std::get_if<Single>(&value)) {
        appendShortestText(row, *number);
    } else if (const auto* text = std::get_if<std::string_view>(&value)) {
        appendField(row, *text);
    }
}

// A figure's field, its number's text kept at `place` of `fields` for the next row's,
// with the comma before it that every column but the first has.
void appendValue(std::string& row, const FigureReading& reading, bool& first, LastNumberTexts& fields,
                 std::size_t place) {
    if (const auto* number = std::get_if<double>(&reading)) {
        first = false;
        row += fields.textOf(place, static_cast<Single>(*number), appendShortestText);
    } else {
        appendValue(row, fieldValueOf(reading), first);
    }
}

// The kept fields' prefixes: a comma before each column but the first.
std::vector<std::string> fieldPrefixes(std::size_t columns) {
    std::vector<std::string> prefixes(columns, ",");
    if (columns > 0) prefixes.front().clear();
    return prefixes;
}

class CsvWriter final : public DesignWriter {
public:
    CsvWriter(ByteOutput& output, bool simulated, bool refined, bool units)
        : output_(output),
          simulated_(simulated),
          refined_(simulated && refined),
          recorded_(recordedFigures(simulated_, refined_)),
          texts_(fieldPrefixes(recorded_.size() + loadFigures().size())),
          rowFields_(fieldPrefixes(recorded_.size())) {
        std::string header;
        bool first = true;
        const auto heading = [&](const std::string& key, const std::string& unit) {
            if (!first) header += ',';
            first = false;
            appendField(header, units && !unit.empty() ? key + " [" + unit + "]" : key);
        };
        for (const Figure& figure : designFigures()) {
            if (recordHas(figure, simulated_, refined_)) heading(std::string(figure.key), figureColumnUnit(figure));
        }
        for (const LoadFigure& figure : loadFigures()) {
            heading(std::string(loadKey) + "_" + std::string(figure.key), std::string(figure.unit));
        }
        heading(std::string(errorKey), "");
        header.append("\r\n");
        output_.write(header);
    }

    // A column's place among the kept number texts is its own: the figures', then the
    // load point's; a load row's inputs share the design row's places.
    void write(const ComputedDesign& design) override {
        std::string& rows = rows_;
        rows.clear();
        readDesignFigures(design, readings_);
        // Each field but the first has its comma in its prefix.
        rowFields_.append(rows, readings_, recorded_, [](std::string& line, const FigureReading& reading) {
            bool first = true;
            appendValue(line, fieldValueOf(reading), first);
        });
        bool first = recorded_.empty();
        for (std::size_t k = 0; k < loadFigures().size(); ++k) appendValue(rows, {}, first);
        appendValue(rows, errorValue(design), first);
        rows += "\r\n";
        // The load rows go out in pieces as they are computed: a design of a million
        // of them is never held whole.
        forEachLoadRow(design, [&](const LoadRow& row) {
            bool firstOfRow = true;
            std::size_t column = 0;
            for (; column < recorded_.size(); ++column) {
                const std::size_t k = recorded_[column];
                if (designFigures()[k].group == FigureGroup::Input) {
                    appendValue(rows, readings_[k], firstOfRow, texts_, column);
                } else {
                    appendValue(rows, {}, firstOfRow);
                }
            }
            for (const LoadFigure& figure : loadFigures())
                appendValue(rows, figure.read(row), firstOfRow, texts_, column++);
            rows += ",\r\n";
            if (rows.size() >= chunkBytes) {
                output_.write(rows);
                rows.clear();
            }
        });
        output_.write(rows);
    }

    void finish() override {}

private:
    ByteOutput& output_;
    bool simulated_;
    bool refined_;
    std::vector<std::size_t> recorded_;  // the figures a row has, by their place in the table
    LastNumberTexts texts_;
    LastLineMembers rowFields_;  // the design's row
    DesignReadings readings_{};  // the design's, read once for its row and its load rows
    std::string rows_;           // a design's rows, its room kept for the next
};

constexpr std::string_view partsWarningKey = "warning";
constexpr std::string_view designPrefix = "design_";
constexpr std::string_view asBuiltPart = "as_built";

// The value of `key` in `record`, or nothing.
FieldValue valueIn(const FieldRecord& record, std::string_view key) {
    const auto field = std::find_if(record.begin(), record.end(), [key](const NamedField& f) { return f.name == key; });
    return field == record.end() ? FieldValue{} : field->value;
}

class PartsCsvWriter final : public DesignWriter {
public:
    PartsCsvWriter(ByteOutput& output, bool simulated) : output_(output), simulated_(simulated) {
        std::string header;
        // The design's inputs named apart from the part's ratings of the same names.
        for (const Figure& figure : inputFigures()) header.append(designPrefix).append(figure.key).append(",");
        for (const std::string_view key : partKeys()) header.append(key).append(",");
        // The supply as built has the design's keys: those a part's rating has not already.
        for (const Figure& figure : designFigures()) {
            const auto ratings = partKeys();
            if (!recordHas(figure, simulated_, false) ||
                std::find(ratings.begin(), ratings.end(), figure.key) != ratings.end())
                continue;
            builtKeys_.push_back(figure.key);
            header.append(figure.key).append(",");
        }
        header.append(partsWarningKey).append(",").append(errorKey).append("\r\n");
        output_.write(header);
    }

    void write(const ComputedDesign& design) override {
        std::string rows;
        const auto appendRow = [&](const FieldRecord& part, std::string_view warning) {
            bool first = true;
            for (const Figure& figure : inputFigures()) appendValue(rows, fieldValueOf(figure.read(design)), first);
            for (const std::string_view key : partKeys()) appendValue(rows, valueIn(part, key), first);
            for (const std::string_view key : builtKeys_) appendValue(rows, valueIn(part, key), first);
            appendValue(rows, warning.empty() ? FieldValue{} : FieldValue{warning}, first);
            appendValue(rows, errorValue(design), first);
            rows += "\r\n";
        };
        if (!design.parts) appendRow({}, {});
        const std::string_view partColumn = partFigure(PartKey::Part).key;
        if (design.parts) {
            for (const PartRecord& part : partRecords(*design.parts)) appendRow(part.fields, {});
            if (design.asBuilt) {
                FieldRecord built{{partColumn, asBuiltPart}};
                for (NamedField& field : designRecordWithoutLoad(*design.asBuilt, simulated_).fields)
                    built.push_back(field);
                appendRow(built, {});
            }
            const std::vector<std::string> warnings = partsWarnings(*design.parts);
            for (std::size_t i = 0; i < warnings.size(); ++i) {
                const FieldRecord part{{partColumn, partName(design.parts->shortfalls[i].part)}};
                appendRow(part, warnings[i]);
            }
            for (const std::string& warning : asBuiltWarnings(design)) appendRow({{partColumn, asBuiltPart}}, warning);
        }
        output_.write(rows);
    }

    void finish() override {}

private:
    ByteOutput& output_;
    bool simulated_;
    std::vector<std::string_view> builtKeys_;
};

}  // namespace

std::unique_ptr<DesignWriter> makeCsvWriter(ByteOutput& output, bool simulated, bool refined, bool units) {
    return std::make_unique<CsvWriter>(output, simulated, refined, units);
}

std::unique_ptr<DesignWriter> makePartsCsvWriter(ByteOutput& output, bool simulated) {
    return std::make_unique<PartsCsvWriter>(output, simulated);
}

}  // namespace rectifier::engine
