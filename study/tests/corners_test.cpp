#include "study/corners.hpp"

#include <gtest/gtest.h>

#include "fast/fast_cutoff_solver.hpp"
#include "study/tests/supplies.hpp"

namespace rectifier::study {
namespace {

// By hand: the trough is lowest at low mains, the capacitor at its low tolerance, the
// winding's resistance and the diode drop at their highest, the highest load and the
// lowest frequency.
TEST(Corners, TheTroughIsLowestWhereEverythingPullsItDown) {
    const BuiltSupply supply = builtSupply(RectifierKind::Bridge);
    const Spreads spreads = typicalSpreads(supply);
    const std::vector<Deviation> corners = cornersOf(Figure::TroughVoltage, spreads);
    ASSERT_EQ(corners.size(), 1u);
    const Deviation expected = {-10, -20, 15, 1.1f, spreads[indexOf(Parameter::Load)].high, 49};
    EXPECT_EQ(corners.front(), expected);
    FastCutoffSolver solver;
    const WorstCorner worst = worstCorners(supply, spreads, solver)[indexOf(Figure::TroughVoltage)];
    EXPECT_EQ(worst.worst.deviation, expected);
    EXPECT_LT(worst.worst.value.value(), figuresAt(supply, nominalOf(supply), solver).value()[1]);
}

TEST(Corners, BothEndsOnlyWhereTheDirectionIsUnknown) {
    const BuiltSupply supply = builtSupply(RectifierKind::Bridge);
    Spreads spreads = typicalSpreads(supply);
    EXPECT_EQ(cornersOf(Figure::DiodePeakCurrent, spreads).size(), 2u);
    EXPECT_EQ(cornersOf(Figure::CapacitorVoltage, spreads).size(), 1u);
    const Deviation capacitorCorner = cornersOf(Figure::CapacitorVoltage, spreads).front();
    EXPECT_EQ(capacitorCorner[indexOf(Parameter::Mains)], 10);
    EXPECT_EQ(capacitorCorner[indexOf(Parameter::DiodeDrop)], spreads[indexOf(Parameter::DiodeDrop)].centre);
    spreads[indexOf(Parameter::Load)] = {1, 1, 1};
    EXPECT_EQ(cornersOf(Figure::DiodePeakCurrent, spreads).size(), 1u);
}

// The trends hold: the worst of every combination of low, centre and high of the six
// parameters (729 of them) is the worst of the few corners taken, for every figure of
// every circuit, and the grid has no worse value anywhere.
TEST(Corners, TheFewCornersFindTheWorstOfTheWholeGrid) {
    for (const RectifierKind kind : allCircuits) {
        SCOPED_TRACE(static_cast<int>(kind));
        const BuiltSupply supply = builtSupply(kind);
        const Spreads spreads = typicalSpreads(supply);
        FastCutoffSolver solver;
        const std::vector<WorstCorner> worst = worstCorners(supply, spreads, solver);
        std::array<std::optional<Single>, figureCount> gridWorst{};
        for (int code = 0; code < 729; ++code) {
            Deviation deviation{};
            for (int k = 0, rest = code; k < static_cast<int>(parameterCount); ++k, rest /= 3) {
                const Spread& s = spreads[k];
                deviation[k] = rest % 3 == 0 ? s.low : rest % 3 == 1 ? s.centre : s.high;
            }
            const FigureValues values = figuresAt(supply, deviation, solver).value();
            for (std::size_t f = 0; f < figureCount; ++f) {
                if (!gridWorst[f] || isWorse(static_cast<Figure>(f), values[f], *gridWorst[f]))
                    gridWorst[f] = values[f];
            }
        }
        for (std::size_t f = 0; f < figureCount; ++f) {
            EXPECT_EQ(worst[f].worst.value.value(), gridWorst[f].value()) << "figure " << f;
        }
    }
}

TEST(Corners, ACornerWithoutACutoffAngleIsTheWorst) {
    const BuiltSupply supply = builtSupply(RectifierKind::HalfWave, 5, 3, 5);
    Spreads spreads = typicalSpreads(supply);
    spreads[indexOf(Parameter::Resistance)] = {-10, 0, 400};
    spreads[indexOf(Parameter::DiodeDrop)] = {0.7f, 0.7f, 5};
    FastCutoffSolver solver;
    const WorstCorner trough = worstCorners(supply, spreads, solver)[indexOf(Figure::TroughVoltage)];
    EXPECT_FALSE(trough.worst.value.has_value());
    EXPECT_EQ(trough.worst.deviation[indexOf(Parameter::Resistance)], 400);
}

}  // namespace
}  // namespace rectifier::study
