// JSON: an array with one object per design, one design a line, written directly as
// it is computed. Every number is the shortest text that reads back as its Single.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "cli/design_fields.hpp"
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

template <std::size_t size>
void appendMembers(std::string& text, const std::array<std::string_view, size>& keys,
                   const std::array<FieldValue, size>& values) {
    for (std::size_t i = 0; i < size; ++i) {
        appendKey(text, keys[i]);
        appendValue(text, values[i]);
    }
}

void appendLoad(std::string& text, const std::vector<LoadRow>& load) {
    appendKey(text, "load");
    text += '[';
    for (const LoadRow& row : load) {
        if (text.back() != '[') text += ',';
        text += '{';
        appendMembers(text, loadKeys, loadValues(row));
        text += '}';
    }
    text += ']';
}

void appendDesign(std::string& text, const ComputedDesign& design, bool simulated) {
    text += '{';
    appendMembers(text, designKeys, designValues(design));
    if (simulated) appendMembers(text, simulationKeys, simulationValues(design));
    appendLoad(text, design.load);
    appendKey(text, "error");
    appendValue(text, errorValue(design));
    text += '}';
}

class JsonWriter final : public DesignWriter {
public:
    JsonWriter(ByteOutput& output, bool simulated) : output_(output), simulated_(simulated) {}

    void write(const ComputedDesign& design) override {
        std::string line = first_ ? "[\n" : ",\n";
        first_ = false;
        appendDesign(line, design, simulated_);
        output_.write(line);
    }

    void finish() override { output_.write(first_ ? "[]\n" : "\n]\n"); }

private:
    ByteOutput& output_;
    bool simulated_;
    bool first_ = true;
};

}  // namespace

std::unique_ptr<DesignWriter> makeJsonWriter(ByteOutput& output, bool simulated) {
    return std::make_unique<JsonWriter>(output, simulated);
}

}  // namespace rectifier::cli
