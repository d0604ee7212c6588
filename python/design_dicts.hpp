#pragma once
// Computed designs as Python values with the JSON output's keys, read from the table of
// figures: a dict a design, or the columns of a whole sweep (NumPy arrays). The keys'
// str objects are made once, when the module is loaded.

#include <pybind11/pybind11.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/design_record.hpp"
#include "engine/figures.hpp"
#include "engine/sweep.hpp"

namespace rectifier::python {

namespace py = pybind11;

class DesignDicts {
public:
    DesignDicts();

    // The design as a dict with the keys and values of its JSON object, in its order:
    // the simulated figures and the warnings with `simulated`, the refined ones with
    // `refined` too, the parts list where the design has one.
    py::dict of(const engine::ComputedDesign& design, bool simulated, bool refined) const;

    // The keys, as str objects: the design's figures' (as the table orders them), the
    // load points', and the warnings', load's and error's.
    const std::vector<py::object>& figureKeys() const { return figureKeys_; }
    const std::vector<py::object>& loadFigureKeys() const { return loadFigureKeys_; }
    const py::object& warningsKey() const { return warningsKey_; }
    const py::object& loadKey() const { return loadKey_; }
    const py::object& errorKey() const { return errorKey_; }

private:
    // The str of a part record's key: made once for the keys the records have.
    py::object partKey(std::string_view name) const;

    std::vector<py::object> figureKeys_;
    std::vector<py::object> loadFigureKeys_;
    std::unordered_map<std::string_view, py::object> partKeys_;
    py::object warningsKey_;
    py::object partsKey_;
    py::object partsWarningsKey_;
    py::object asBuiltKey_;
    py::object loadKey_;
    py::object errorKey_;
};

// The Python value of a figure: a float, a str, or None.
py::object objectOf(const engine::FigureReading& reading);
py::object objectOf(const engine::FieldValue& value);

// Sets `object[key] = value`.
void setItem(py::dict& object, const py::object& key, const py::object& value);

}  // namespace rectifier::python
