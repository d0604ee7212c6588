#pragma once
// The module's tolerance studies: rectifier.tolerance, rectifier.monte_carlo (its batches
// on any concurrent.futures.Executor or a Dask client), the samples themselves as NumPy
// columns, and the batch a worker runs.

#include <pybind11/pybind11.h>

namespace rectifier::python {

namespace py = pybind11;

void defineStudyCalls(py::module_& module);

}  // namespace rectifier::python
