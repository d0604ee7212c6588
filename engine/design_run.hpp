#pragma once
// A sweep's designs computed one at a time, each written out with its picture,
// netlist and simulation as it is done.

#include <functional>
#include <ostream>

#include "engine/design_request.hpp"
#include "engine/design_writer.hpp"
#include "engine/output_files.hpp"
#include "console/devices.hpp"

namespace rectifier::engine {

// Every design of `sweep` through `writer` to `output`, its files to `files`; the
// lines of a design's failed exports go to `errors` after the design has reached the
// reader. With --simulate, `sweep.jobs` designs are simulated at once. Returns 1 when
// any design has an error or an export failed, else 0. Before each design
// `stopRequested` may end the sweep: what was computed is written out and closed.
int writeDesigns(const DesignRequest& sweep, DesignWriter& writer, ByteOutput& output, std::ostream& errors,
                 OutputFiles& files, const std::function<bool()>& stopRequested = {});

}  // namespace rectifier::engine
