// JSON: an array with one object per design, one design a line, written directly as
// it is computed. Every number is the shortest text that reads back as its Single.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/design_record.hpp"
#include "engine/design_writer.hpp"
#include "engine/json_text.hpp"
#include "engine/last_line_members.hpp"
#include "engine/last_number_texts.hpp"
#include "engine/parts_record.hpp"
#include "engine/shortest_number.hpp"

namespace rectifier::engine {

namespace {

constexpr std::size_t chunkBytes = 64 * 1024;

void appendValue(std::string& text, const FieldValue& value) {
    if (const auto* number = std::get_if<Single>(&value)) {
        appendShortestText(text, *number);
    } else if (const auto* name = std::get_if<std::string_view>(&value)) {
        appendJsonString(text, *name);
    } else {
        text += "null";
    }
}

// A member's key, after a comma unless it is the object's first.
void appendKey(std::string& text, std::string_view key) {
    if (text.back() != '{') text += ',';
    appendJsonString(text, key);
    text += ':';
}

void appendMembers(std::string& text, const FieldRecord& record) {
    for (const NamedField& field : record) {
        appendKey(text, field.name);
        appendValue(text, field.value);
    }
}

// `"key":` of each of `keys`, escaped once for every design the writer writes.
template <typename Keys>
std::vector<std::string> escapedKeys(const Keys& keys) {
    std::vector<std::string> escaped;
    for (const std::string_view key : keys) {
        std::string text;
        appendJsonString(text, key);
        escaped.push_back(text + ':');
    }
    return escaped;
}

// The keys of a design's record (designRecordWithoutLoad) and of a load point's.
std::vector<std::string_view> designKeys(bool simulated, bool refined) {
    std::vector<std::string_view> keys;
    for (const Figure& figure : designFigures()) {
        if (recordHas(figure, simulated, refined)) keys.push_back(figure.key);
    }
    return keys;
}

std::vector<std::string_view> loadKeys() {
    std::vector<std::string_view> keys;
    for (const LoadFigure& figure : loadFigures()) keys.push_back(figure.key);
    return keys;
}

struct EscapedKeys {
    std::vector<std::string> design;
    std::vector<std::string> load;
};

// The keys of an object's members as they follow one another: a comma before each
// but the first.
std::vector<std::string> withCommas(std::vector<std::string> keys) {
    for (std::size_t k = 1; k < keys.size(); ++k) keys[k].insert(0, ",");
    return keys;
}

std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// What a writer keeps from one design to the next: the keys, each after the first of
// its object with its comma before it; the members with their number texts, kept at
// the places of the design's keys, then of the load point's; and the room for a
// design's readings.
struct DesignLineState {
    DesignLineState(const EscapedKeys& escaped, std::vector<std::size_t> recorded)
        : keys(joined(escaped.design, escaped.load)),
          designKeys(escaped.design.size()),
          members(keys),
          recordedFigures(std::move(recorded)),
          figureMembers(escaped.design) {
        for (const std::string& key : keys) nulls.push_back(key + "null");
    }
    std::vector<std::string> keys;  // the design's, then the load point's
    std::size_t designKeys;
    std::vector<std::string> nulls;  // each key with a null after it
    LastNumberTexts members;
    std::vector<std::size_t> recordedFigures;  // the figures a record has, by their place in the table
    LastLineMembers figureMembers;             // the design's
    DesignReadings readings{};
    // The load points' array opened after its key, and closed with the error's key after it.
    std::string loadStart = ',' + escapedKeys(std::array{loadKey}).front() + '[';
    std::string loadEnd = "]," + escapedKeys(std::array{errorKey}).front();
};

// The member at `place` of `state`: a number's text kept with its key for the next
// design's, a null with its key too.
void appendMember(std::string& text, const FigureReading& reading, DesignLineState& state, std::size_t place) {
    if (const auto* number = std::get_if<double>(&reading)) {
        text += state.members.textOf(place, static_cast<Single>(*number), appendShortestText);
    } else if (const auto* name = std::get_if<std::string_view>(&reading)) {
        text += state.keys[place];
        appendJsonString(text, *name);
    } else {
        text += state.nulls[place];
    }
}

// The figures of the record, read from the table.
void appendFigureMembers(std::string& text, const ComputedDesign& design, DesignLineState& state) {
    readDesignFigures(design, state.readings);
    state.figureMembers.append(
        text, state.readings, state.recordedFigures,
        [](std::string& line, const FigureReading& reading) { appendValue(line, fieldValueOf(reading)); });
}

void appendWarnings(std::string& text, std::string_view key, const std::vector<std::string>& warnings) {
    appendKey(text, key);
    text += '[';
    for (const std::string& warning : warnings) {
        if (text.back() != '[') text += ',';
        appendJsonString(text, warning);
    }
    text += ']';
}

// The design's line, handed to `output` in pieces of about `chunkBytes` as its load
// points are computed, so that a design of a million points is never held whole.
// The number texts are kept at the places of the design's keys, then of the load point's.
void writeDesign(ByteOutput& output, std::string& text, const ComputedDesign& design, bool simulated, bool refined,
                 DesignLineState& state) {
    const DesignRecord record = designRecordBesideFigures(design, simulated, refined);
    text += '{';
    appendFigureMembers(text, design, state);
    if (record.warnings) appendWarnings(text, warningsKey, *record.warnings);
    if (record.parts) {
        appendKey(text, partsKey);
        text += '[';
        for (const FieldRecord& part : *record.parts) {
            text += text.back() == '[' ? "{" : ",{";
            appendMembers(text, part);
            text += '}';
        }
        text += ']';
        appendWarnings(text, partsWarningsKey, *record.partsWarnings);
        if (record.asBuilt) {
            appendKey(text, asBuiltKey);
            text += '{';
            appendMembers(text, *record.asBuilt);
            text += '}';
        }
    }
    text += state.loadStart;
    bool firstPoint = true;
    forEachLoadRow(design, [&](const LoadRow& row) {
        text += firstPoint ? "{" : ",{";
        firstPoint = false;
        const std::span<const LoadFigure> figures = loadFigures();
        for (std::size_t k = 0; k < figures.size(); ++k) {
            appendMember(text, figures[k].read(row), state, state.designKeys + k);
        }
        text += '}';
        if (text.size() >= chunkBytes) {
            output.write(text);
            text.clear();
        }
    });
    text += state.loadEnd;
    appendValue(text, record.error);
    text += '}';
    output.write(text);
}

class JsonWriter final : public DesignWriter {
public:
    JsonWriter(ByteOutput& output, bool simulated, bool refined)
        : output_(output),
          simulated_(simulated),
          refined_(refined),
          state_(
              EscapedKeys{withCommas(escapedKeys(designKeys(simulated, refined))), withCommas(escapedKeys(loadKeys()))},
              recordedFigures(simulated, refined)) {}

    void write(const ComputedDesign& design) override {
        line_ = first_ ? "[\n" : ",\n";
        first_ = false;
        writeDesign(output_, line_, design, simulated_, refined_, state_);
    }

    void finish() override { output_.write(first_ ? "[]\n" : "\n]\n"); }

private:
    ByteOutput& output_;
    bool simulated_;
    bool refined_;
    DesignLineState state_;
    std::string line_;  // a design's line, its room kept for the next
    bool first_ = true;
};

}  // namespace

std::unique_ptr<DesignWriter> makeJsonWriter(ByteOutput& output, bool simulated, bool refined) {
    return std::make_unique<JsonWriter>(output, simulated, refined);
}

}  // namespace rectifier::engine
