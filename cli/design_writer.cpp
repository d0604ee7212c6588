#include "cli/design_writer.hpp"

namespace rectifier::cli {

std::unique_ptr<DesignWriter> makeDesignWriter(OutputFormat format, ByteOutput& output) {
    switch (format) {
        case OutputFormat::Json: return makeJsonWriter(output);
        case OutputFormat::Csv: return makeCsvWriter(output);
        case OutputFormat::Text: return makeTextWriter(output);
    }
    return makeTextWriter(output);
}

}  // namespace rectifier::cli
