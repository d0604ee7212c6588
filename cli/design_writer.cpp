#include "cli/design_writer.hpp"

#include <utility>

namespace rectifier::cli {

std::unique_ptr<DesignWriter> makeDesignWriter(OutputFormat format, ByteOutput& output, bool simulated,
                                               int digits, TextEncoder encoder) {
    switch (format) {
        case OutputFormat::Json: return makeJsonWriter(output, simulated);
        case OutputFormat::Csv: return makeCsvWriter(output, simulated);
        case OutputFormat::Text: return makeTextWriter(output, simulated, digits, std::move(encoder));
    }
    return makeTextWriter(output, simulated, digits, std::move(encoder));
}

}  // namespace rectifier::cli
