#include "engine/design_writer.hpp"

#include <utility>

namespace rectifier::engine {

std::unique_ptr<DesignWriter> makeDesignWriter(OutputFormat format, ByteOutput& output, bool simulated, int digits,
                                               TextEncoder encoder, bool refined, bool parts, bool csvUnits) {
    if (format == OutputFormat::Csv && parts) return makePartsCsvWriter(output, simulated);
    switch (format) {
        case OutputFormat::Json: return makeJsonWriter(output, simulated, refined);
        case OutputFormat::Csv: return makeCsvWriter(output, simulated, refined, csvUnits);
        case OutputFormat::Text: return makeTextWriter(output, simulated, digits, std::move(encoder), refined);
    }
    return makeTextWriter(output, simulated, digits, std::move(encoder), refined);
}

}  // namespace rectifier::engine
