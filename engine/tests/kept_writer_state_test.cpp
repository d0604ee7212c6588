// What a writer keeps from one design to the next (number texts, labels, the last
// line's members) never shows: each design of a sweep is written as a writer that
// has written nothing before would write it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/design_writer.hpp"
#include "fast/fast_cutoff_solver.hpp"
#include "testing/fake_devices.hpp"

namespace rectifier::engine {
namespace {

GivenValues texts(std::initializer_list<const char*> values) {
    GivenValues given;
    for (const char* value : values) given.emplace_back(std::string(value));
    return given;
}

std::unique_ptr<DesignWriter> writerOf(OutputFormat format, ByteOutput& output) {
    return makeDesignWriter(format, output, false, 4, [](std::string_view utf8) { return std::string(utf8); });
}

// The bytes of `design` alone: what a fresh writer writes for it after its opening.
std::string writtenAlone(OutputFormat format, const ComputedDesign& design) {
    test_support::StringOutput opening;
    writerOf(format, opening);  // CSV's header
    test_support::StringOutput output;
    const auto writer = writerOf(format, output);
    writer->write(design);
    return output.bytes.substr(opening.bytes.size());
}

TEST(KeptWriterState, EachDesignAsIfWrittenAlone) {
    // Neighbours that share most figures, differ in a few, lose some (no cut-off angle,
    // an overflow) and get them back.
    const RequestInput input{.circuits = texts({"1:4:1", "dual"}),
                             .voltages = texts({"0.5", "12", "3.4e38"}),
                             .currents = texts({"1", "2"}),
                             .ripples = texts({"5", "5.5", "30"}),
                             .cores = texts({"SHL"}),
                             .loads = texts({"0", "1.5"}),
                             .mainsTolerances = texts({"10", "0"})};
    const DesignRequest sweep = readDesignRequest(input);
    for (const OutputFormat format : {OutputFormat::Csv, OutputFormat::Json, OutputFormat::Text}) {
        test_support::StringOutput opening;
        writerOf(format, opening);
        test_support::StringOutput output;
        const auto writer = writerOf(format, output);
        FastCutoffSolver solver;
        std::size_t written = opening.bytes.size();
        int designs = 0;
        forEachDesignCase(sweep, [&](const DesignCase& designCase) {
            const ComputedDesign design = computeDesignCase(designCase, sweep.loads, solver);
            writer->write(design);
            std::string alone = writtenAlone(format, design);
            // JSON and text separate a design from the one before it.
            if (designs > 0 && format == OutputFormat::Json) alone.replace(0, 2, ",\n");
            if (designs > 0 && format == OutputFormat::Text) alone.insert(0, "\n");
            EXPECT_EQ(output.bytes.substr(written), alone) << static_cast<int>(format) << " design " << designs;
            written = output.bytes.size();
            ++designs;
        });
        EXPECT_GT(designs, 50);
    }
}

}  // namespace
}  // namespace rectifier::engine
