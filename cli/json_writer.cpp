// JSON: an array with one object per design, one design a line. The document is
// built with the JSON library, which also escapes its strings; numbers are written
// as the shortest text of their Single (the library writes 50 as 50.0).

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>

#include "cli/design_fields.hpp"
#include "cli/design_writer.hpp"
#include "cli/shortest_number.hpp"

namespace rectifier::cli {

namespace {

using Json = nlohmann::ordered_json;

Json jsonOf(const FieldValue& value) {
    if (const auto* number = std::get_if<Single>(&value)) return static_cast<double>(*number);
    if (const auto* text = std::get_if<std::string_view>(&value)) return std::string(*text);
    return nullptr;
}

template <std::size_t size>
Json objectOf(const std::array<std::string_view, size>& keys, const std::array<FieldValue, size>& values) {
    Json object = Json::object();
    for (std::size_t i = 0; i < size; ++i) object[std::string(keys[i])] = jsonOf(values[i]);
    return object;
}

Json documentOf(const ComputedDesign& design, bool simulated) {
    Json object = objectOf(designKeys, designValues(design));
    if (simulated) object.update(objectOf(simulationKeys, simulationValues(design)));
    Json& load = object["load"] = Json::array();
    for (const LoadRow& row : design.load) load.push_back(objectOf(loadKeys, loadValues(row)));
    object["error"] = jsonOf(errorValue(design));
    return object;
}

// Keys as JSON text, each escaped by the library once.
class QuotedKeys {
public:
    const std::string& of(const std::string& key) {
        auto found = quoted_.find(key);
        if (found == quoted_.end()) found = quoted_.emplace(key, Json(key).dump()).first;
        return found->second;
    }

private:
    std::map<std::string, std::string, std::less<>> quoted_;
};

// The document as compact JSON text; every number it holds came from a Single.
void appendJson(const Json& node, QuotedKeys& keys, std::string& text) {
    switch (node.type()) {
        case Json::value_t::number_float:
            text += shortestText(static_cast<Single>(node.get<double>()));
            return;
        case Json::value_t::object: {
            text += '{';
            const char* separator = "";
            for (const auto& [key, value] : node.items()) {
                text += separator;
                text += keys.of(key);
                text += ':';
                appendJson(value, keys, text);
                separator = ",";
            }
            text += '}';
            return;
        }
        case Json::value_t::array: {
            text += '[';
            const char* separator = "";
            for (const Json& element : node) {
                text += separator;
                appendJson(element, keys, text);
                separator = ",";
            }
            text += ']';
            return;
        }
        default:
            text += node.dump();
    }
}

class JsonWriter final : public DesignWriter {
public:
    JsonWriter(ByteOutput& output, bool simulated) : output_(output), simulated_(simulated) {}

    void write(const ComputedDesign& design) override {
        std::string line = first_ ? "[\n" : ",\n";
        first_ = false;
        appendJson(documentOf(design, simulated_), keys_, line);
        output_.write(line);
    }

    void finish() override { output_.write(first_ ? "[]\n" : "\n]\n"); }

private:
    ByteOutput& output_;
    QuotedKeys keys_;
    bool simulated_;
    bool first_ = true;
};

}  // namespace

std::unique_ptr<DesignWriter> makeJsonWriter(ByteOutput& output, bool simulated) {
    return std::make_unique<JsonWriter>(output, simulated);
}

}  // namespace rectifier::cli
