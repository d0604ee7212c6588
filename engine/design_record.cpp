#include "engine/design_record.hpp"

#include "engine/simulation_warnings.hpp"

namespace rectifier::engine {

namespace {

template <std::size_t size>
void appendFields(FieldRecord& record, const std::array<std::string_view, size>& keys,
                  const std::array<FieldValue, size>& values) {
    for (std::size_t i = 0; i < size; ++i) record.push_back({keys[i], values[i]});
}

}  // namespace

DesignRecord designRecord(const ComputedDesign& design, bool simulated, bool refined) {
    DesignRecord record = designRecordWithoutLoad(design, simulated, refined);
    forEachLoadRow(design, [&](const LoadRow& row) { record.load.push_back(loadRecord(row)); });
    return record;
}

FieldRecord loadRecord(const LoadRow& row) {
    FieldRecord record;
    appendFields(record, loadKeys, loadValues(row));
    return record;
}

DesignRecord designRecordWithoutLoad(const ComputedDesign& design, bool simulated, bool refined) {
    DesignRecord record;
    appendFields(record.fields, designKeys, designValues(design));
    if (simulated) appendFields(record.fields, simulationKeys, simulationValues(design));
    if (simulated && refined) appendFields(record.fields, refinementKeys, refinementValues(design));
    if (simulated) record.warnings = simulationWarnings(design, refined);
    record.error = errorValue(design);
    return record;
}

}  // namespace rectifier::engine
