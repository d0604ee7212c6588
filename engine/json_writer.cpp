// JSON: an array with one object per design, one design a line, written directly as
// it is computed. Every number is the shortest text that reads back as its Single.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/design_record.hpp"
#include "engine/design_writer.hpp"
#include "engine/json_text.hpp"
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

// The same, a number's text kept at `place` of `texts` for the next design's.
void appendValue(std::string& text, const FieldValue& value, LastNumberTexts& texts, std::size_t place) {
    if (const auto* number = std::get_if<Single>(&value)) {
        text += texts.textOf(place, *number, appendShortestText);
    } else {
        appendValue(text, value);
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

// What a writer keeps from one design to the next: the keys, each after the first of
// its object with its comma before it; the number texts, kept at the places of the
// design's keys, then of the load point's; and the room for a design's readings.
struct DesignLineState {
    EscapedKeys keys;
    LastNumberTexts texts;
    DesignReadings readings{};
};

// The keys of an object's members as they follow one another.
std::vector<std::string> withCommas(std::vector<std::string> keys) {
    for (std::size_t k = 1; k < keys.size(); ++k) keys[k].insert(0, ",");
    return keys;
}

// The figures of the record, read from the table, their keys in `state`.
void appendFigureMembers(std::string& text, const ComputedDesign& design, bool simulated, bool refined,
                         DesignLineState& state) {
    readDesignFigures(design, state.readings);
    std::size_t place = 0;
    for (std::size_t k = 0; k < state.readings.size(); ++k) {
        if (!recordHas(designFigures()[k], simulated, refined)) continue;
        text += state.keys.design[place];
        appendValue(text, fieldValueOf(state.readings[k]), state.texts, place);
        ++place;
    }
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
    const EscapedKeys& keys = state.keys;
    const DesignRecord record = designRecordBesideFigures(design, simulated, refined);
    text += '{';
    appendFigureMembers(text, design, simulated, refined, state);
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
    appendKey(text, loadKey);
    text += '[';
    bool firstPoint = true;
    forEachLoadRow(design, [&](const LoadRow& row) {
        text += firstPoint ? "{" : ",{";
        firstPoint = false;
        const std::span<const LoadFigure> figures = loadFigures();
        for (std::size_t k = 0; k < figures.size(); ++k) {
            text += keys.load[k];
            appendValue(text, fieldValueOf(figures[k].read(row)), state.texts, keys.design.size() + k);
        }
        text += '}';
        if (text.size() >= chunkBytes) {
            output.write(text);
            text.clear();
        }
    });
    text += ']';
    appendKey(text, errorKey);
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
          state_{.keys = {withCommas(escapedKeys(designKeys(simulated, refined))), withCommas(escapedKeys(loadKeys()))},
                 .texts = LastNumberTexts(designKeys(simulated, refined).size() + loadFigures().size())} {}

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
