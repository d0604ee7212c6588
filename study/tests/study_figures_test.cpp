#include "study/study_figures.hpp"

#include <gtest/gtest.h>

#include "design/load_point.hpp"
#include "design/part_ratings.hpp"
#include "study/tests/supplies.hpp"

namespace rectifier::study {
namespace {

// At the nominal the built supply is the design: its output at I0 as the load
// characteristic gives it, its ratings at nominal mains, the ripple it was designed for.
TEST(StudyFigures, AtTheNominalTheyAreTheDesignsOwn) {
    for (const RectifierKind kind : allCircuits) {
        SCOPED_TRACE(static_cast<int>(kind));
        const BuiltSupply supply = builtSupply(kind);
        PlainCutoffSolver solver;
        const FigureValues values = figuresAt(supply, nominalOf(supply), solver).value();
        const PartRatings ratings = computePartRatings(supply.input, supply.coefficients, supply.result, 0);
        EXPECT_EQ(values[indexOf(Figure::OutputVoltage)], ratings.lowLineVoltage.value());
        EXPECT_EQ(values[indexOf(Figure::CapacitorVoltage)], ratings.capacitorVoltage);
        EXPECT_EQ(values[indexOf(Figure::DiodeReverseVoltage)], ratings.diodeReverseVoltage);
        EXPECT_EQ(values[indexOf(Figure::SurgeCurrent)], ratings.surgeCurrent);
        // The load point's θ at I0 may differ from the design's by the rounding of A.
        EXPECT_NEAR(values[indexOf(Figure::Ripple)], ratings.ripplePeakToPeak, 1e-3 * ratings.ripplePeakToPeak);
        EXPECT_NEAR(values[indexOf(Figure::DiodePeakCurrent)], supply.result.diodePeakCurrent,
                    1e-3 * supply.result.diodePeakCurrent);
        EXPECT_NEAR(values[indexOf(Figure::CapacitorRippleCurrent)], ratings.capacitorRippleCurrent,
                    1e-3 * ratings.capacitorRippleCurrent);
        EXPECT_FLOAT_EQ(values[indexOf(Figure::TroughVoltage)],
                        values[indexOf(Figure::OutputVoltage)] - values[indexOf(Figure::Ripple)] / 2);
        EXPECT_EQ(values[indexOf(Figure::Headroom)],
                  values[indexOf(Figure::TroughVoltage)] - supply.regulator->minimumInput);
        EXPECT_FLOAT_EQ(
            values[indexOf(Figure::RegulatorDissipation)],
            (values[indexOf(Figure::OutputVoltage)] - *supply.regulator->output) * supply.input.loadCurrent);
    }
}

// The regulator's figures are studied only where it is given, its dissipation only with
// its output known.
TEST(StudyFigures, TheRegulatorsWhereItIsGiven) {
    BuiltSupply supply = builtSupply(RectifierKind::Bridge);
    EXPECT_EQ(studiedFigures(supply).size(), figureCount);
    supply.regulator->output.reset();
    EXPECT_EQ(studiedFigures(supply).back(), Figure::Headroom);
    supply.regulator.reset();
    EXPECT_EQ(studiedFigures(supply).back(), Figure::SurgeCurrent);
    PlainCutoffSolver solver;
    const FigureValues values = figuresAt(supply, nominalOf(supply), solver).value();
    EXPECT_EQ(values[indexOf(Figure::Headroom)], 0);
}

TEST(StudyFigures, FollowTheBuiltParts) {
    const BuiltSupply supply = builtSupply(RectifierKind::Bridge);
    PlainCutoffSolver solver;
    const FigureValues nominal = figuresAt(supply, nominalOf(supply), solver).value();
    Deviation highMains = nominalOf(supply);
    highMains[indexOf(Parameter::Mains)] = 10;
    const FigureValues high = figuresAt(supply, highMains, solver).value();
    EXPECT_FLOAT_EQ(high[indexOf(Figure::OutputVoltage)], 1.1f * nominal[indexOf(Figure::OutputVoltage)]);
    EXPECT_EQ(high[indexOf(Figure::Ripple)], nominal[indexOf(Figure::Ripple)]);
    Deviation halfCapacitance = nominalOf(supply);
    halfCapacitance[indexOf(Parameter::Capacitor)] = -50;
    const FigureValues half = figuresAt(supply, halfCapacitance, solver).value();
    EXPECT_FLOAT_EQ(half[indexOf(Figure::Ripple)], 2 * nominal[indexOf(Figure::Ripple)]);
    EXPECT_EQ(half[indexOf(Figure::OutputVoltage)], nominal[indexOf(Figure::OutputVoltage)]);
}

// A charging path whose drops take the whole peak has no cut-off angle: the sample fails.
TEST(StudyFigures, NoCutoffAngleIsAFailure) {
    const BuiltSupply supply = builtSupply(RectifierKind::HalfWave, 5, 3, 5);
    Deviation lossy = nominalOf(supply);
    lossy[indexOf(Parameter::Resistance)] = 400;
    lossy[indexOf(Parameter::DiodeDrop)] = 5;
    PlainCutoffSolver solver;
    EXPECT_FALSE(figuresAt(supply, lossy, solver).has_value());
}

}  // namespace
}  // namespace rectifier::study
