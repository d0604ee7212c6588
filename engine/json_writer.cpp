// JSON: an array with one object per design, one design a line, written directly as
// it is computed. Every number is the shortest text that reads back as its Single.

#include <string>
#include <string_view>
#include <vector>

#include "engine/design_record.hpp"
#include "engine/design_writer.hpp"
#include "engine/json_text.hpp"
#include "engine/parts_record.hpp"
#include "engine/shortest_number.hpp"

namespace rectifier::engine {

namespace {

constexpr std::size_t chunkBytes = 64 * 1024;

void appendValue(std::string& text, const FieldValue& value) {
    if (const auto* number = std::get_if<Single>(&value)) {
        text += shortestText(*number);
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
void writeDesign(ByteOutput& output, std::string& text, const ComputedDesign& design, bool simulated, bool refined) {
    const DesignRecord record = designRecordWithoutLoad(design, simulated, refined);
    text += '{';
    appendMembers(text, record.fields);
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
    }
    appendKey(text, loadKey);
    text += '[';
    bool firstPoint = true;
    forEachLoadRow(design, [&](const LoadRow& row) {
        text += firstPoint ? "{" : ",{";
        firstPoint = false;
        appendMembers(text, loadRecord(row));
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
        : output_(output), simulated_(simulated), refined_(refined) {}

    void write(const ComputedDesign& design) override {
        std::string line = first_ ? "[\n" : ",\n";
        first_ = false;
        writeDesign(output_, line, design, simulated_, refined_);
    }

    void finish() override { output_.write(first_ ? "[]\n" : "\n]\n"); }

private:
    ByteOutput& output_;
    bool simulated_;
    bool refined_;
    bool first_ = true;
};

}  // namespace

std::unique_ptr<DesignWriter> makeJsonWriter(ByteOutput& output, bool simulated, bool refined) {
    return std::make_unique<JsonWriter>(output, simulated, refined);
}

}  // namespace rectifier::engine
