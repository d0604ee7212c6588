#pragma once
// The writers of the output formats: each takes the computed designs one at a time,
// in the sweep's order, and writes them to standard output as it goes.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/devices.hpp"
#include "engine/design_request.hpp"
#include "engine/sweep.hpp"

namespace rectifier::engine {

// Puts text for people, written in UTF-8, into the character set it is shown in.
using TextEncoder = std::function<std::string(std::string_view utf8)>;

class DesignWriter {
public:
    virtual ~DesignWriter() = default;
    virtual void write(const ComputedDesign& design) = 0;
    // After the last design: whatever closes the output.
    virtual void finish() = 0;
};

// `simulated`: each design's simulated figures are written too (--simulate), and
// with `refined` the refined design's (--refine).
std::unique_ptr<DesignWriter> makeJsonWriter(ByteOutput& output, bool simulated = false, bool refined = false);
// With `units`, each heading has its column's unit after its key: "winding_voltage [V]".
std::unique_ptr<DesignWriter> makeCsvWriter(ByteOutput& output, bool simulated = false, bool refined = false,
                                            bool units = false);
// The parts lists of the designs as CSV: a row a part and one for the supply as built
// (--parts -o csv), its simulated figures too when `simulated`.
std::unique_ptr<DesignWriter> makePartsCsvWriter(ByteOutput& output, bool simulated = false);
// Text for people, its figures rounded to `digits` significant digits, each block
// through `encoder` into the character set it is shown in.
std::unique_ptr<DesignWriter> makeTextWriter(ByteOutput& output, bool simulated, int digits, TextEncoder encoder,
                                             bool refined = false);

// The designs as the page's design view shows them: per design its heading, its figures
// as text shows them (label, rounded value and unit) grouped under the table of
// figures' headings, and its load table's cells.
std::unique_ptr<DesignWriter> makeGroupedJsonWriter(ByteOutput& output, int digits);

// The writer of `format`; `digits` is for text only (JSON and CSV keep every digit);
// `parts`: CSV is the parts lists (text and JSON show them with each design);
// `csvUnits`: CSV's headings carry their units.
std::unique_ptr<DesignWriter> makeDesignWriter(OutputFormat format, ByteOutput& output, bool simulated, int digits,
                                               TextEncoder encoder, bool refined = false, bool parts = false,
                                               bool csvUnits = false);

}  // namespace rectifier::engine
