#include "engine/design_record.hpp"

#include "engine/as_built.hpp"
#include "engine/method_warnings.hpp"
#include "engine/parts_record.hpp"
#include "engine/simulation_warnings.hpp"

namespace rectifier::engine {

FieldValue fieldValueOf(const FigureReading& reading) {
    if (const auto* number = std::get_if<double>(&reading)) return static_cast<Single>(*number);
    if (const auto* name = std::get_if<std::string_view>(&reading)) return *name;
    return {};
}

bool recordHas(const Figure& figure, bool simulated, bool refined) {
    if (figure.group == FigureGroup::Simulated) return simulated;
    if (figure.group == FigureGroup::Refined) return simulated && refined;
    return true;
}

std::vector<std::size_t> recordedFigures(bool simulated, bool refined) {
    std::vector<std::size_t> recorded;
    for (std::size_t k = 0; k < designFigures().size(); ++k) {
        if (recordHas(designFigures()[k], simulated, refined)) recorded.push_back(k);
    }
    return recorded;
}

DesignRecord designRecord(const ComputedDesign& design, bool simulated, bool refined) {
    DesignRecord record = designRecordWithoutLoad(design, simulated, refined);
    forEachLoadRow(design, [&](const LoadRow& row) { record.load.push_back(loadRecord(row)); });
    return record;
}

FieldRecord loadRecord(const LoadRow& row) {
    FieldRecord record;
    for (const LoadFigure& figure : loadFigures()) record.push_back({figure.key, fieldValueOf(figure.read(row))});
    return record;
}

DesignRecord designRecordWithoutLoad(const ComputedDesign& design, bool simulated, bool refined) {
    DesignRecord record = designRecordBesideFigures(design, simulated, refined);
    record.fields.reserve(designFigures().size());
    DesignReadings readings;
    readDesignFigures(design, readings);
    for (std::size_t k = 0; k < readings.size(); ++k) {
        const Figure& figure = designFigures()[k];
        if (recordHas(figure, simulated, refined)) record.fields.push_back({figure.key, fieldValueOf(readings[k])});
    }
    return record;
}

DesignRecord designRecordBesideFigures(const ComputedDesign& design, bool simulated, bool refined) {
    DesignRecord record;
    record.warnings = designWarnings(design, simulated, refined);
    if (design.parts) {
        record.parts.emplace();
        for (PartRecord& part : partRecords(*design.parts)) record.parts->push_back(std::move(part.fields));
        record.partsWarnings = partsAndAsBuiltWarnings(design);
        // Its simulated figures with the design's: the bench of its parts.
        if (design.asBuilt) record.asBuilt = designRecordWithoutLoad(*design.asBuilt, simulated).fields;
    }
    record.error = errorValue(design);
    return record;
}

std::optional<std::vector<std::string>> designWarnings(const ComputedDesign& design, bool simulated, bool refined) {
    std::vector<std::string> warnings = methodWarnings(design);
    if (simulated) {
        for (std::string& warning : simulationWarnings(design, refined)) warnings.push_back(std::move(warning));
    }
    if (!simulated && warnings.empty()) return std::nullopt;
    return warnings;
}

FieldValue errorValue(const ComputedDesign& design) {
    if (design.error.empty()) return {};
    return std::string_view(design.error);
}

}  // namespace rectifier::engine
