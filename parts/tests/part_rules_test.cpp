// Each selection rule at its boundaries: a figure exactly on a class or table step, and
// the Single just beyond it.

#include <gtest/gtest.h>

#include <cmath>

#include "parts/capacitor_rules.hpp"
#include "parts/fuse_rules.hpp"
#include "parts/rectifier_rules.hpp"
#include "parts/transformer_rules.hpp"

namespace rectifier::parts {
namespace {

Single above(Single value) { return std::nextafter(value, 2 * value + 1); }
Single below(Single value) { return std::nextafter(value, -1.0f); }

TEST(CapacitorRules, CapacitanceKeepsTheDesignAtTheLowTolerance) {
    EXPECT_EQ(lowToleranceCapacitance(8, 20), 10);
    EXPECT_EQ(capacitanceAtLowTolerance(10, 20), 8);
    EXPECT_EQ(lowToleranceCapacitance(8e-3f, 0), 8e-3f);
    EXPECT_EQ(capacitanceAtLowTolerance(6.8e-3f, 0), 6.8e-3f);
}

TEST(CapacitorRules, VoltageClassStandsTheMarginAboveTheWorkingVoltage) {
    EXPECT_EQ(capacitorVoltageClassFor(19.176151f), 25);  // 23.01 V wanted
    EXPECT_EQ(capacitorVoltageClassFor(20), 25);          // 24 V wanted
    EXPECT_EQ(capacitorVoltageClassFor(25), 35);          // 30 V wanted
    EXPECT_EQ(capacitorVoltageClassFor(5), 6.3f);
    EXPECT_EQ(capacitorVoltageClassFor(375), 450);
    EXPECT_FALSE(capacitorVoltageClassFor(376));
}

TEST(CapacitorRules, FrequencyMultiplierStepsAtTheTableFrequencies) {
    struct Case {
        Single frequency, multiplier;
    };
    for (const Case c :
         {Case{1, 0.70f}, Case{below(50), 0.70f}, Case{50, 0.80f}, Case{below(60), 0.80f}, Case{60, 0.85f},
          Case{100, 0.95f}, Case{below(120), 0.95f}, Case{120, 1.0f}, Case{2e6f, 1.0f}}) {
        EXPECT_EQ(frequencyMultiplier(c.frequency), c.multiplier) << c.frequency;
    }
}

TEST(CapacitorRules, TemperatureMultiplierStepsAtTheTableTemperatures) {
    struct Case {
        Single ambient, multiplier;
    };
    for (const Case c : {Case{-40, 2.0f}, Case{55, 2.0f}, Case{above(55), 1.7f}, Case{65, 1.7f}, Case{75, 1.4f},
                         Case{above(75), 1.0f}, Case{85, 1.0f}}) {
        EXPECT_EQ(temperatureMultiplier(c.ambient), c.multiplier) << c.ambient;
    }
}

TEST(CapacitorRules, RippleRatingIsTheCurrentOverBothMultipliers) {
    EXPECT_EQ(rippleRatingFor(1.9f, 100, 40), checkedSingle(Extended{1.9f} / (Extended{0.95f} * 2.0f)));
    EXPECT_EQ(rippleRatingFor(1, 120, 85), 1);
}

TEST(CapacitorRules, LifeDoublesForEveryTenDegreesBelowTheRating) {
    EXPECT_EQ(lifeEstimate(2000, 85), 2000);
    EXPECT_EQ(lifeEstimate(2000, 75), 4000);
    EXPECT_EQ(lifeEstimate(2000, 55), 16000);
    EXPECT_EQ(lifeEstimate(2000, 95), 1000);
    // At the rated ripple current (expressed at 120 Hz) the core runs the rated rise above ambient.
    EXPECT_EQ(coreTemperatureOf(40, 0.95f, 100, 1), 45);
    EXPECT_EQ(coreTemperatureOf(40, 2, 120, 1), 60);
}

TEST(RectifierRules, VoltageClassIsTwiceThePeakAtHighMains) {
    EXPECT_EQ(rectifierVoltageClassFor(19.176151f), 50);
    EXPECT_EQ(rectifierVoltageClassFor(25), 50);
    EXPECT_EQ(rectifierVoltageClassFor(above(25)), 100);
    EXPECT_EQ(rectifierVoltageClassFor(500), 1000);
    EXPECT_FALSE(rectifierVoltageClassFor(above(500)));
}

TEST(RectifierRules, ClassesAscendInCurrentAndSurge) {
    const auto classes = rectifierClasses();
    EXPECT_EQ(classes.front().current, 1);
    EXPECT_EQ(classes.back().current, 35);
    for (std::size_t i = 1; i < classes.size(); ++i) {
        EXPECT_LT(classes[i - 1].current, classes[i].current);
        EXPECT_LE(classes[i - 1].surge, classes[i].surge);
    }
}

TEST(RectifierRules, SwitchOnI2tIsTheDecayOverTheFirstHalfCycle) {
    // Is = 10 A, τ = 1 Ω · 10 mF = 10 ms at 50 Hz: 100 · 0.005 · (1 − e⁻²).
    EXPECT_NEAR(switchOnI2t(10, 1, 0.01f, 50), 0.5 * (1 - std::exp(-2.0)), 1e-6);
    // A long half-cycle takes almost all of Is² · τ ÷ 2.
    EXPECT_NEAR(switchOnI2t(10, 1, 0.01f, 1), 0.5, 1e-6);
    EXPECT_EQ(ratedI2t(50), checkedSingle((Extended{2500} * 0.0083f) / 2));
}

TEST(RectifierRules, DissipationIsDropTimesAverageAndResistanceTimesRmsSquared) {
    EXPECT_EQ(diodeDissipation(0.5f, 2, 0.25f, 2), 2);
}

TEST(TransformerRules, SizeCoversThePowerAndTheCurrentAtTheStandardSecondary) {
    // The worked bridge: 18.85 VA, 12.33 V open circuit, 1.529 A.
    const auto bridge = standardTransformerFor(12.326897f, 1.5289924f, 18.84773f, 1);
    ASSERT_TRUE(bridge);
    EXPECT_EQ(bridge->size.power, 20);
    EXPECT_EQ(bridge->secondary, 12);
    EXPECT_EQ(bridge->fullLoadVoltage, fullLoadVoltageOf(12.326897f, 15));
    EXPECT_EQ(bridge->ratedCurrent, checkedSingle(Extended{20} / 12));
    // A power exactly on a size takes it, just above takes the next.
    EXPECT_EQ(standardTransformerFor(12, 1, 20, 1)->size.power, 20);
    EXPECT_EQ(standardTransformerFor(12, 1, above(20), 1)->size.power, 30);
    // The doubler's 6 V secondary at 20 VA gives 3.33 A, short of its 3.357 A: 30 VA.
    EXPECT_EQ(standardTransformerFor(5.4211535f, 3.3571603f, 18.199682f, 1)->size.power, 30);
    // The centre tap's two halves share the size.
    EXPECT_EQ(standardTransformerFor(12.106098f, 1.092819f, 26.459547f, 2)->ratedCurrent, 1.25f);
    EXPECT_FALSE(standardTransformerFor(12, 40, above(500), 1));
    EXPECT_FALSE(standardTransformerFor(300, 0.1f, 30, 1));  // beyond the highest secondary
}

TEST(FuseRules, FuseIsTheNextOfTheSeriesAboveOneAndAHalfTimesTheCurrent) {
    EXPECT_EQ(fuseFor(2), 3.15f);
    EXPECT_EQ(fuseFor(0.1f), 0.16f);
    EXPECT_EQ(fuseFor(0.01f), 0.032f);
    EXPECT_EQ(fuseFor(4.2f), 6.3f);
    EXPECT_FALSE(fuseFor(4.3f));
}

TEST(InrushRules, LoopResistanceHoldsThePeakUnderTheSurgeRating) {
    // 10 A from 20 V peak through 2 Ω; a 5 A rating needs 4 Ω, 2 Ω more.
    const InrushFigures limited = inrushFiguresOf(10, 2, 5, 0.01f, 20, 1);
    EXPECT_EQ(limited.peakVoltage, 20);
    EXPECT_EQ(limited.loopResistance, 4);
    EXPECT_EQ(limited.addedResistance, 2);
    EXPECT_EQ(limited.energy, 2);
    // A 50 A rating needs 0.4 Ω, which the loop already has; the doubler's two capacitors.
    const InrushFigures held = inrushFiguresOf(10, 2, 50, 0.01f, 20, 2);
    EXPECT_EQ(held.addedResistance, 0);
    EXPECT_EQ(held.energy, 4);
}

}  // namespace
}  // namespace rectifier::parts
