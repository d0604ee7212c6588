// A sweep's run, from the record of its values: what one design's exports leave
// behind is no fault of the next design.

#include "engine/design_run.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/design_exports.hpp"
#include "testing/case_name.hpp"
#include "testing/fake_devices.hpp"
#include "testing/program_paths.hpp"
#include "testing/text_files.hpp"

namespace rectifier::engine {
namespace {

struct SweepRun {
    int status = -1;
    std::string output;
    std::string errors;
};

// The JSON of `sweep` at one ripple, core ШЛ and I0 = 1 A, with the diode fitted to
// the method, which some designs have none of.
SweepRun runSweep(RectifierKind circuit, const std::vector<Single>& voltages, Single diodeDrop,
                  const std::string& spiceFile) {
    const DesignRequest sweep{.circuits = {circuit},
                              .cores = {CoreType::Shl},
                              .voltages = voltages,
                              .currents = {1},
                              .ripples = {5},
                              .loads = {},
                              .frequencies = {50},
                              .diodeDrops = {diodeDrop},
                              .fluxDensities = {1.4f},
                              .mainsTolerances = {10},
                              .format = OutputFormat::Json,
                              .plotFile = "",
                              .spiceFile = spiceFile,
                              .bench = {.diode = {.kind = DiodeChoice::Kind::Fitted}}};
    test_support::StringOutput output;
    std::ostringstream errors;
    const auto writer = makeJsonWriter(output);
    DiskFiles files;
    const int status = writeDesigns(sweep, *writer, output, errors, files);
    return {status, output.bytes, errors.str()};
}

// The JSON line of design `number` (from 1) of an array written one design a line.
std::string designLine(const std::string& json, int number) {
    std::istringstream lines(json);
    std::string line;
    for (int at = 0; at <= number; ++at) std::getline(lines, line);
    if (line.ends_with(",")) line.pop_back();
    return line;
}

struct ExportedFault {
    const char* name;
    RectifierKind circuit;
    Single firstVoltage;  // the design whose netlist has no diode model
    Single secondVoltage;
    Single diodeDrop;
};

class DesignAfterAFailedNetlist : public ::testing::TestWithParam<ExportedFault> {};

// The first design's netlist fails alone (no file, one line, status 1); the second
// design comes out as it does in a sweep of its own.
TEST_P(DesignAfterAFailedNetlist, IsAsInASweepOfItsOwn) {
    const ExportedFault& c = GetParam();
    const std::string spice = test_support::scratchPath(std::string(c.name) + ".cir");
    const SweepRun run = runSweep(c.circuit, {c.firstVoltage, c.secondVoltage}, c.diodeDrop, spice);
    const SweepRun alone = runSweep(c.circuit, {c.secondVoltage}, c.diodeDrop, "");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.errors.starts_with("rectifier: netlist of ")) << run.errors;
    EXPECT_NE(run.errors.find(": no diode model has the drop "), std::string::npos) << run.errors;
    EXPECT_TRUE(test_support::fileBytes(netlistPath(spice, 1, 2)).empty());
    EXPECT_EQ(designLine(run.output, 2), designLine(alone.output, 1));
    EXPECT_TRUE(designLine(alone.output, 1).starts_with("{\"circuit\":")) << alone.output;
}

INSTANTIATE_TEST_SUITE_P(Sweeps, DesignAfterAFailedNetlist,
                         ::testing::Values(ExportedFault{"DropOf50V", RectifierKind::FullWaveCenterTap, 300, 12, 50},
                                           ExportedFault{"LeastDrop", RectifierKind::HalfWave, 12, 13, 1e-45f}),
                         test_support::CaseName{});

}  // namespace
}  // namespace rectifier::engine
