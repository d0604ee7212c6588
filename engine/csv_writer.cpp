// CSV (RFC 4180, lines ended by CR LF): a header row, then per design one row with
// its figures and an empty load_current, and one row per load point that repeats
// the design's inputs. Empty fields stand for figures that could not be computed.

#include <string>

#include "engine/design_fields.hpp"
#include "engine/design_writer.hpp"
#include "engine/shortest_number.hpp"

namespace rectifier::engine {

namespace {

constexpr std::size_t chunkBytes = 64 * 1024;

// A field, quoted when it holds a comma, a quotation mark or a line break.
void appendField(std::string& row, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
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

std::string fieldText(const FieldValue& value) {
    if (const auto* number = std::get_if<Single>(&value)) return shortestText(*number);
    if (const auto* text = std::get_if<std::string_view>(&value)) return std::string(*text);
    return {};
}

// Appends the fields of a row, a comma before each but the first.
template <typename Fields>
void appendFields(std::string& row, const Fields& fields, bool first = false) {
    for (const FieldValue& value : fields) {
        if (!first) row += ',';
        first = false;
        appendField(row, fieldText(value));
    }
}

class CsvWriter final : public DesignWriter {
public:
    CsvWriter(ByteOutput& output, bool simulated, bool refined)
        : output_(output), simulated_(simulated), refined_(simulated && refined) {
        std::string header;
        const char* separator = "";
        for (const std::string_view key : designKeys) {
            header.append(separator).append(key);
            separator = ",";
        }
        if (simulated_) {
            for (const std::string_view key : simulationKeys) header.append(",").append(key);
        }
        if (refined_) {
            for (const std::string_view key : refinementKeys) header.append(",").append(key);
        }
        for (const std::string_view key : loadKeys) header.append(",load_").append(key);
        header += ",error\r\n";
        output_.write(header);
    }

    void write(const ComputedDesign& design) override {
        const auto values = designValues(design);
        std::string rows;
        appendFields(rows, values, true);
        if (simulated_) appendFields(rows, simulationValues(design));
        if (refined_) appendFields(rows, refinementValues(design));
        appendFields(rows, std::array<FieldValue, loadKeys.size() + 1>{{{}, {}, {}, errorValue(design)}});
        rows += "\r\n";
        std::array<FieldValue, designKeys.size()> inputs{};
        std::copy_n(values.begin(), inputKeyCount, inputs.begin());
        // The load rows go out in pieces as they are computed: a design of a million
        // of them is never held whole.
        forEachLoadRow(design, [&](const LoadRow& row) {
            appendFields(rows, inputs, true);
            if (simulated_) appendFields(rows, std::array<FieldValue, simulationKeys.size()>{});
            if (refined_) appendFields(rows, std::array<FieldValue, refinementKeys.size()>{});
            appendFields(rows, loadValues(row));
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
};

}  // namespace

std::unique_ptr<DesignWriter> makeCsvWriter(ByteOutput& output, bool simulated, bool refined) {
    return std::make_unique<CsvWriter>(output, simulated, refined);
}

}  // namespace rectifier::engine
