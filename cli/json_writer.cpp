// JSON: an array with one object per design, one design a line, written directly as
// it is computed. Every number is the shortest text that reads back as its Single.

#include <string>
#include <string_view>
#include <vector>

#include "cli/design_record.hpp"
#include "cli/design_writer.hpp"
#include "cli/json_text.hpp"
#include "cli/shortest_number.hpp"

namespace rectifier::cli {

namespace {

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

void appendWarnings(std::string& text, const std::vector<std::string>& warnings) {
    appendKey(text, warningsKey);
    text += '[';
    for (const std::string& warning : warnings) {
        if (text.back() != '[') text += ',';
        appendJsonString(text, warning);
    }
    text += ']';
}

void appendDesign(std::string& text, const ComputedDesign& design, bool simulated, bool refined) {
    const DesignRecord record = designRecord(design, simulated, refined);
    text += '{';
    appendMembers(text, record.fields);
    if (record.warnings) appendWarnings(text, *record.warnings);
    appendKey(text, loadKey);
    text += '[';
    for (const FieldRecord& point : record.load) {
        if (text.back() != '[') text += ',';
        text += '{';
        appendMembers(text, point);
        text += '}';
    }
    text += ']';
    appendKey(text, errorKey);
    appendValue(text, record.error);
    text += '}';
}

class JsonWriter final : public DesignWriter {
public:
    JsonWriter(ByteOutput& output, bool simulated, bool refined)
        : output_(output), simulated_(simulated), refined_(refined) {}

    void write(const ComputedDesign& design) override {
        std::string line = first_ ? "[\n" : ",\n";
        first_ = false;
        appendDesign(line, design, simulated_, refined_);
        output_.write(line);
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

}  // namespace rectifier::cli
