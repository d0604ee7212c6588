// A design simulated in its child process: ngspice's arithmetic leaves no flag and no
// mode behind in the caller's floating-point environment, and a simulator that cannot
// be started is told with its folder and reason, once.

#include "engine/design_simulation.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <string>

#include "design/coefficients.hpp"
#include "design/computation.hpp"
#include "testing/scoped_variable.hpp"

namespace rectifier::engine {
namespace {

TEST(DesignSimulation, TheCallersFloatingPointEnvironmentIsKept) {
    if (const std::string whyNot = simulationUnavailableReason(); !whyNot.empty()) GTEST_SKIP() << whyNot;
    resetArithmeticFaults();
    const DesignInput input{.kind = RectifierKind::HalfWave,
                            .outputVoltage = 12,
                            .loadCurrent = 1,
                            .coreFactor = 1,
                            .rippleFraction = 0.05f};
    const SimulationCase design{.input = input,
                                .result = computeDesign(input, selectCircuitCoefficients(input.kind)).value(),
                                .title = "half-wave"};
    const SimulationFolder folder;
    resetArithmeticFaults();
    std::feclearexcept(FE_ALL_EXCEPT);
    const std::optional<SimulationOutcome> outcome = simulateDesign({.design = design}, folder);
    ASSERT_TRUE(outcome && outcome->simulation);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}

TEST(DesignSimulation, AFolderThatCannotBeMadeIsToldWithItsReasonOnce) {
    // Without the simulator that is the reason told, before any folder is tried.
    if (const std::string whyNot = simulationUnavailableReason(); !whyNot.empty()) GTEST_SKIP() << whyNot;
    const test_support::ScopedVariable nowhere("TMPDIR", "/no-such-folder");
    EXPECT_EQ(simulationUnavailableReason(), "no private folder in /no-such-folder: No such file or directory");
}

}  // namespace
}  // namespace rectifier::engine
