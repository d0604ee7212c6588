#pragma once
// A sweep's designs computed one at a time, each written out with its picture,
// netlist and simulation as it is done.

#include <functional>
#include <ostream>

#include "console/devices.hpp"
#include "engine/design_pipeline.hpp"
#include "engine/design_request.hpp"
#include "engine/design_writer.hpp"
#include "engine/output_files.hpp"

namespace rectifier::engine {

// Every design of `sweep` through `writer` to `output`, its files to `files`; the
// lines of a design's failed exports go to `errors` after the design has reached the
// reader. With --simulate, `sweep.jobs` designs are simulated at once. Returns 1 when
// any design has an error or an export failed, else 0. Before each design
// `interruptions` may end the sweep: what was computed is written out and closed,
// and the simulations in flight are ended and not written.
int writeDesigns(const DesignRequest& sweep, DesignWriter& writer, ByteOutput& output, std::ostream& errors,
                 OutputFiles& files, const SweepInterruptions& interruptions = {});

}  // namespace rectifier::engine
