#pragma once
// A sweep's designs as columns: a dict of NumPy arrays with the JSON output's keys,
// one entry a design, filled as the designs are computed. A figure's column is float32
// (NaN where it was not computed), a name's and the error's hold str objects (None for
// no error), the warnings a list a design, a load figure's is a 2-D float32 array of a row a design and a column a
// load current. 100,000 designs take some 14 MB instead of the 200 MB of their dicts.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/sweep.hpp"
#include "python/design_dicts.hpp"

namespace rectifier::python {

class DesignColumns {
public:
    // Room for `designs` designs of `loadPoints` load points each, with the simulated
    // figures and the warnings when `simulated`, the refined ones when `refined` too.
    DesignColumns(const DesignDicts& dicts, std::size_t designs, std::size_t loadPoints, bool simulated, bool refined);

    // The next design's entries.
    void add(const engine::ComputedDesign& design);

    // The columns, once every design has been added: the names' and the errors' as
    // NumPy arrays of objects, the warnings as a list of lists.
    py::dict take();

private:
    // The str of a name, made once for all the designs: the names are the table's own
    // texts, which live as long as the program.
    const py::object& nameObject(const engine::FigureReading& reading);

    const DesignDicts& dicts_;
    bool simulated_;
    bool refined_;
    std::size_t added_ = 0;
    std::vector<py::array_t<float>> numbers_;  // by figure, empty for a name's or an absent figure
    std::vector<py::list> names_;              // by figure, for a name's
    std::vector<py::array_t<float>> load_;     // by load figure
    py::list errors_;
    py::list warnings_;
    std::unordered_map<const char*, py::object> nameObjects_;
};

}  // namespace rectifier::python
