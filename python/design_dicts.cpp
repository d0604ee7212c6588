#include "python/design_dicts.hpp"

#include "engine/as_built.hpp"

#include <string_view>

#include "engine/design_record.hpp"
#include "engine/figures.hpp"
#include "engine/parts_record.hpp"

namespace rectifier::python {

namespace {

py::object keyOf(std::string_view name) { return py::str(name.data(), name.size()); }

py::list listOf(const std::vector<std::string>& texts) {
    py::list list;
    for (const std::string& text : texts) list.append(py::str(text));
    return list;
}

}  // namespace

py::object objectOf(const engine::FigureReading& reading) {
    // A number as the formats write it: the nearest Single (the simulator's doubles too).
    return objectOf(engine::fieldValueOf(reading));
}

py::object objectOf(const engine::FieldValue& value) {
    if (const auto* number = std::get_if<Single>(&value)) return py::float_(static_cast<double>(*number));
    if (const auto* text = std::get_if<std::string_view>(&value)) return py::str(text->data(), text->size());
    return py::none();
}

void setItem(py::dict& object, const py::object& key, const py::object& value) {
    if (PyDict_SetItem(object.ptr(), key.ptr(), value.ptr()) != 0) throw py::error_already_set();
}

DesignDicts::DesignDicts()
    : warningsKey_(keyOf(engine::warningsKey)),
      partsKey_(keyOf(engine::partsKey)),
      partsWarningsKey_(keyOf(engine::partsWarningsKey)),
      asBuiltKey_(keyOf(engine::asBuiltKey)),
      loadKey_(keyOf(engine::loadKey)),
      errorKey_(keyOf(engine::errorKey)) {
    for (const engine::Figure& figure : engine::designFigures()) figureKeys_.push_back(keyOf(figure.key));
    for (const engine::LoadFigure& figure : engine::loadFigures()) loadFigureKeys_.push_back(keyOf(figure.key));
    for (const std::string_view key : engine::partKeys()) partKeys_.emplace(key, keyOf(key));
}

py::object DesignDicts::partKey(std::string_view name) const {
    const auto found = partKeys_.find(name);
    return found != partKeys_.end() ? found->second : keyOf(name);
}

py::dict DesignDicts::of(const engine::ComputedDesign& design, bool simulated, bool refined) const {
    py::dict object;
    const auto figures = engine::designFigures();
    for (std::size_t k = 0; k < figures.size(); ++k) {
        if (engine::recordHas(figures[k], simulated, refined)) {
            setItem(object, figureKeys_[k], objectOf(figures[k].read(design)));
        }
    }
    if (const auto warnings = engine::designWarnings(design, simulated, refined)) {
        setItem(object, warningsKey_, listOf(*warnings));
    }
    if (design.parts) {
        py::list parts;
        for (const engine::PartRecord& part : engine::partRecords(*design.parts)) {
            py::dict record;
            for (const engine::NamedField& field : part.fields)
                setItem(record, partKey(field.name), objectOf(field.value));
            parts.append(record);
        }
        setItem(object, partsKey_, parts);
        std::vector<std::string> warnings = engine::partsWarnings(*design.parts);
        for (std::string& warning : engine::asBuiltWarnings(design)) warnings.push_back(std::move(warning));
        setItem(object, partsWarningsKey_, listOf(warnings));
        if (design.asBuilt) {
            py::dict built;
            for (std::size_t k = 0; k < figures.size(); ++k) {
                if (engine::recordHas(figures[k], simulated, false)) {
                    setItem(built, figureKeys_[k], objectOf(figures[k].read(*design.asBuilt)));
                }
            }
            setItem(object, asBuiltKey_, built);
        }
    }
    py::list load(engine::loadRowCount(design));
    std::size_t row = 0;
    const auto loadFigures = engine::loadFigures();
    engine::forEachLoadRow(design, [&](const engine::LoadRow& point) {
        py::dict record;
        for (std::size_t k = 0; k < loadFigures.size(); ++k) {
            setItem(record, loadFigureKeys_[k], objectOf(loadFigures[k].read(point)));
        }
        load[row++] = std::move(record);
    });
    setItem(object, loadKey_, load);
    setItem(object, errorKey_, design.error.empty() ? py::object(py::none()) : py::object(py::str(design.error)));
    return object;
}

}  // namespace rectifier::python
