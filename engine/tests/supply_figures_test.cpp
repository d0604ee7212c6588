// The figures beyond the method's as a sweep computes them: a check of given parts, the
// ± supply's rails, the mains side, and the warnings where the method's assumptions end.

#include "engine/supply_figures.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/method_warnings.hpp"
#include "engine/rounded_number.hpp"
#include "engine/simulation_warnings.hpp"
#include "engine/sweep.hpp"
#include "fast/fast_cutoff_solver.hpp"

namespace rectifier::engine {
namespace {

// The one design case of a circuit at U0, I0 and ripple p, core ШЛ.
DesignCase caseOf(RectifierKind circuit, Single voltage, Single current, Single ripple) {
    DesignRequest request;
    request.circuits = {circuit};
    request.cores = {CoreType::Shl};
    request.voltages = {voltage};
    request.currents = {current};
    request.ripples = {ripple};
    request.frequencies = {50};
    request.diodeDrops = {0.7f};
    request.fluxDensities = {1.4f};
    request.mainsTolerances = {10};
    DesignCase found;
    forEachDesignCase(request, [&](const DesignCase& c) { found = c; });
    return found;
}

ComputedDesign computed(const DesignCase& c, const std::vector<Single>& loads = {}) {
    FastCutoffSolver solver;
    return computeDesignCase(c, loads, solver);
}

bool hasWarning(const ComputedDesign& design, const std::string& text) {
    const std::vector<std::string> warnings = methodWarnings(design);
    return std::find(warnings.begin(), warnings.end(), text) != warnings.end();
}

// A check of a design's own winding and capacitor gives back its U0 and ripple, the
// load rows computed about the output it found.
TEST(SupplyFiguresTest, CheckOfADesignsOwnParts) {
    const ComputedDesign design = computed(caseOf(RectifierKind::Bridge, 12, 1, 5));
    DesignCase check = caseOf(RectifierKind::Bridge, 0, 1, 0);
    check.checked = CheckedParts{.windingVoltage = design.result()->windingVoltage,
                                 .capacitance = design.result()->filterCapacitance};
    const ComputedDesign checked = computed(check, {0, 1});
    ASSERT_NE(checked.result(), nullptr) << checked.error;
    EXPECT_NEAR(checked.designCase.voltage, 12, 0.12);
    EXPECT_NEAR(checked.designCase.ripple, 5, 0.05);
    EXPECT_EQ(checked.result()->windingVoltage, design.result()->windingVoltage);
    ASSERT_EQ(checked.load.size(), 2u);
    EXPECT_NEAR(checked.load[1].point->voltage, checked.designCase.voltage, 0.01 * 12);
}

// The simulated output's warning names a check's U as the text rounds it, and no
// --refine, which a check does not take; a design's U0 as it was given.
TEST(SupplyFiguresTest, SimulatedOutputWarningOfACheckAndOfADesign) {
    const ComputedDesign design = computed(caseOf(RectifierKind::Bridge, 12, 1, 5));
    DesignCase check = caseOf(RectifierKind::Bridge, 0, 1, 0);
    check.checked = CheckedParts{.windingVoltage = 12, .capacitance = 0.0047f};
    for (ComputedDesign computedDesign : {design, computed(check)}) {
        ASSERT_NE(computedDesign.result(), nullptr);
        computedDesign.simulated = DesignSimulation{};
        computedDesign.simulated->figures.outputVoltage = 0.9 * computedDesign.designCase.voltage;
        const std::vector<std::string> warnings = simulationWarnings(computedDesign, false);
        ASSERT_FALSE(warnings.empty());
        const std::string u = roundedText(computedDesign.designCase.voltage, 4) + " V";
        const std::string expected =
            computedDesign.designCase.checked ? "% below " + u : "% below 12 V; --refine finds the winding for 12 V";
        EXPECT_TRUE(warnings.front().ends_with(expected)) << warnings.front();
    }
}

TEST(SupplyFiguresTest, CheckWithoutCutoffAngleSaysWhatToChange) {
    DesignCase check = caseOf(RectifierKind::Bridge, 0, 1, 0);
    check.checked = CheckedParts{.windingVoltage = 1, .capacitance = 0.01f};
    const ComputedDesign checked = computed(check);
    EXPECT_EQ(checked.error, "no cut-off angle");
    EXPECT_TRUE(hasWarning(checked,
                           "no cut-off angle up to 64 degrees: the drops of the charging path take most of "
                           "the winding's peak; raise --winding-voltage or lower -I"));
}

// The bridge at 1.5 V and 1 A: A of about 1.18, beyond the solver's range.
TEST(SupplyFiguresTest, NoCutoffAngleNamesTheDrops) {
    const ComputedDesign design = computed(caseOf(RectifierKind::Bridge, 1.5f, 1, 5));
    EXPECT_TRUE(hasWarning(design,
                           "A = 1.18 is above 0.94: the diode drops take most of U0; raise U0 or lower "
                           "--diode-drop"));
}

TEST(SupplyFiguresTest, LargeRippleIsWarned) {
    EXPECT_TRUE(hasWarning(computed(caseOf(RectifierKind::Bridge, 12, 1, 100)),
                           "ripple 100 % is above 20 %, beyond the method's small ripple; lower -p"));
    EXPECT_TRUE(methodWarnings(computed(caseOf(RectifierKind::Bridge, 12, 1, 20))).empty());
}

// A regulator needing more than the trough at low mains drops out: a warning.
TEST(SupplyFiguresTest, HeadroomAndItsWarning) {
    DesignCase c = caseOf(RectifierKind::Bridge, 15, 1, 5);
    c.supply.regulator = RegulatorNeeds{.minimumInput = 14, .output = 12};
    const ComputedDesign design = computed(c);
    const SupplyFigures& supply = *design.supplyFigures();
    ASSERT_TRUE(supply.regulator);
    EXPECT_FLOAT_EQ(supply.regulator->headroom, *supply.trough.lowLineTroughVoltage - 14);
    EXPECT_LT(supply.regulator->headroom, 0);
    EXPECT_TRUE(hasWarning(design, "headroom " + roundedText(supply.regulator->headroom, 4) +
                                       " V: at the ripple's trough at the lowest mains the regulator drops out; "
                                       "raise U0 or the capacitance"));
    ASSERT_TRUE(supply.regulator->dissipation);
    EXPECT_GT(*supply.regulator->dissipation, 0);
}

// The catalogue's transformer against what the design needs of it.
TEST(SupplyFiguresTest, CatalogueTransformerThatDoesNotDeliver) {
    DesignCase c = caseOf(RectifierKind::FullWaveCenterTap, 15, 0.25f, 5);
    c.supply.transformer = {.source = ResistanceSource::Catalogue,
                            .catalogue = {.ratedVoltage = 15, .ratedCurrent = 0.233f, .noLoadVoltage = 19.2f}};
    const ComputedDesign design = computed(c);
    ASSERT_NE(design.result(), nullptr) << design.error;
    EXPECT_NEAR(design.result()->windingResistance, (19.2 - 15) / 0.233, 1e-4);
    EXPECT_EQ(*design.supplyFigures()->delivers,
              design.result()->windingVoltage <= 19.2f && design.result()->windingCurrent <= 0.233f);
}

// An unbalanced ± supply: the heavier rail at U0, the lighter above it; each half's
// current both rails' pulses, less than two heavy rails' would make.
TEST(SupplyFiguresTest, UnbalancedDualRails) {
    const ComputedDesign balanced = computed(caseOf(RectifierKind::Dual, 15, 1, 5));
    DesignCase c = caseOf(RectifierKind::Dual, 15, 0.25f, 5);
    c.supply.negativeCurrent = 1;
    c.input.loadCurrent = designedRailCurrent(c.current, c.supply.negativeCurrent);
    const ComputedDesign design = computed(c);
    const RailFigures& rails = *design.supplyFigures()->rails;
    EXPECT_EQ(rails.negativeVoltage, 15);
    EXPECT_GT(rails.positiveVoltage, 15);
    EXPECT_LT(rails.positiveRipple, rails.negativeRipple);
    EXPECT_LT(design.result()->windingCurrent, balanced.result()->windingCurrent);
    EXPECT_EQ(design.result()->filterCapacitance, balanced.result()->filterCapacitance);
}

TEST(SupplyFiguresTest, MainsSideWithTheMainsVoltage) {
    DesignCase c = caseOf(RectifierKind::Bridge, 12, 1, 5);
    EXPECT_FALSE(computed(c).supplyFigures()->mains);
    c.supply.mainsVoltage = 230;
    const ComputedDesign design = computed(c);
    const MainsSide& mains = *design.supplyFigures()->mains;
    EXPECT_FLOAT_EQ(mains.turnsRatio, 230 / design.result()->windingVoltage);
    EXPECT_NEAR(mains.primaryPower, design.partRatings()->secondaryPower, 1e-5);
}

}  // namespace
}  // namespace rectifier::engine
