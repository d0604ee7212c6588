#include "cli/design_writer.hpp"

namespace rectifier::cli {

std::unique_ptr<DesignWriter> makeDesignWriter(OutputFormat format, ByteOutput& output, bool simulated) {
    switch (format) {
        case OutputFormat::Json: return makeJsonWriter(output, simulated);
        case OutputFormat::Csv: return makeCsvWriter(output, simulated);
        case OutputFormat::Text: return makeTextWriter(output, simulated);
    }
    return makeTextWriter(output, simulated);
}

}  // namespace rectifier::cli
