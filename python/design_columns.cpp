#include "python/design_columns.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "engine/design_record.hpp"
#include "engine/figures.hpp"

namespace rectifier::python {

using namespace pybind11::literals;

namespace {

// A name's figure (the circuit, the core): every design has a name there.
bool isName(const engine::Figure& figure, const engine::ComputedDesign& any) {
    return figure.name || std::holds_alternative<std::string_view>(figure.read(any));
}

float numberOf(const engine::FigureReading& reading) {
    const engine::FieldValue value = engine::fieldValueOf(reading);
    if (const auto* number = std::get_if<Single>(&value)) return *number;
    return std::numeric_limits<float>::quiet_NaN();
}

}  // namespace

DesignColumns::DesignColumns(const DesignDicts& dicts, std::size_t designs, std::size_t loadPoints, bool simulated,
                             bool refined)
    : dicts_(dicts), simulated_(simulated), refined_(refined), errors_(designs), warnings_(simulated ? designs : 0) {
    const engine::ComputedDesign any{};
    for (const engine::Figure& figure : engine::designFigures()) {
        const bool kept = engine::recordHas(figure, simulated, refined);
        const bool name = kept && isName(figure, any);
        numbers_.push_back(kept && !name ? py::array_t<float>(static_cast<py::ssize_t>(designs))
                                         : py::array_t<float>());
        names_.push_back(name ? py::list(designs) : py::list());
    }
    for (std::size_t k = 0; k < engine::loadFigures().size(); ++k) {
        load_.emplace_back(
            std::vector<py::ssize_t>{static_cast<py::ssize_t>(designs), static_cast<py::ssize_t>(loadPoints)});
    }
}

const py::object& DesignColumns::nameObject(const engine::FigureReading& reading) {
    // A name the design does not give (no catalogue to compare with) is None.
    static const py::object* const none = new py::object(py::none());
    const auto* given = std::get_if<std::string_view>(&reading);
    if (given == nullptr) return *none;
    const std::string_view name = *given;
    auto found = nameObjects_.find(name.data());
    if (found == nameObjects_.end()) found = nameObjects_.emplace(name.data(), objectOf(reading)).first;
    return found->second;
}

void DesignColumns::add(const engine::ComputedDesign& design) {
    const std::size_t row = added_++;
    const auto figures = engine::designFigures();
    for (std::size_t k = 0; k < figures.size(); ++k) {
        if (numbers_[k].size() != 0) {
            numbers_[k].mutable_at(static_cast<py::ssize_t>(row)) = numberOf(figures[k].read(design));
        } else if (names_[k].size() != 0) {
            names_[k][row] = nameObject(figures[k].read(design));
        }
    }
    std::size_t point = 0;
    const auto loadFigures = engine::loadFigures();
    engine::forEachLoadRow(design, [&](const engine::LoadRow& loadRow) {
        for (std::size_t k = 0; k < loadFigures.size(); ++k) {
            load_[k].mutable_at(static_cast<py::ssize_t>(row), static_cast<py::ssize_t>(point)) =
                numberOf(loadFigures[k].read(loadRow));
        }
        ++point;
    });
    errors_[row] = design.error.empty() ? py::object(py::none()) : py::object(py::str(design.error));
    if (simulated_) {
        py::list warnings;
        // Held here: a range over the dereferenced temporary would outlive it.
        const auto designWarnings = engine::designWarnings(design, true, refined_);
        for (const std::string& warning : *designWarnings) warnings.append(py::str(warning));
        warnings_[row] = warnings;
    }
}

py::dict DesignColumns::take() {
    const py::object numpy = py::module_::import("numpy");
    const auto objects = [&](const py::list& items) { return numpy.attr("array")(items, "dtype"_a = "object"); };
    py::dict columns;
    const auto figures = engine::designFigures();
    for (std::size_t k = 0; k < figures.size(); ++k) {
        if (numbers_[k].size() != 0) {
            setItem(columns, dicts_.figureKeys()[k], numbers_[k]);
        } else if (names_[k].size() != 0) {
            setItem(columns, dicts_.figureKeys()[k], objects(names_[k]));
        }
    }
    if (simulated_) setItem(columns, dicts_.warningsKey(), warnings_);
    for (std::size_t k = 0; k < load_.size(); ++k) {
        setItem(columns, py::str(std::string(engine::loadKey) + "_" + std::string(engine::loadFigures()[k].key)),
                load_[k]);
    }
    setItem(columns, dicts_.errorKey(), objects(errors_));
    return columns;
}

}  // namespace rectifier::python
