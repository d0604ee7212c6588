// The troughs and the regulator's figures, against their formulas in double.

#include "design/headroom.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "arith/runtime_error.hpp"
#include "design/coefficients.hpp"
#include "design/computation.hpp"
#include "design/load_point.hpp"

namespace rectifier {
namespace {

void expectNear(double actual, double expected, double relative = 1e-6) {
    EXPECT_NEAR(actual, expected, std::abs(expected) * relative) << actual << " vs " << expected;
}

TEST(Trough, NominalAndLowLineForEveryCircuit) {
    resetArithmeticFaults();
    for (const RectifierKind kind : {RectifierKind::HalfWave, RectifierKind::FullWaveCenterTap, RectifierKind::Bridge,
                                     RectifierKind::Doubler, RectifierKind::Dual}) {
        const DesignInput input{
            .kind = kind, .outputVoltage = 16, .loadCurrent = 1, .coreFactor = 1, .rippleFraction = 0.05f};
        const CircuitCoefficients circuit = selectCircuitCoefficients(kind);
        const DesignResult result = computeDesign(input, circuit).value();
        PlainCutoffSolver solver;
        const TroughFigures figures = computeTroughFigures(input, circuit, result, {}, 20, solver);
        expectNear(figures.troughVoltage, 16 * (1 - double{0.05f}));
        // At low mains: the rated point's output less 10 %, its θ, and C less 20 %.
        const LoadPoint rated = loadPointAt(1, peakVoltageOf(circuit, result), input, circuit, result).value();
        const double low = 0.9 * rated.voltage;
        const double m = circuit.pulseCount;
        const double c = 0.8 * result.filterCapacitance;
        const double kp = (1 / m + rated.cutoffAngle / 3.14159) / (2 * m * 50 * c * low);
        ASSERT_TRUE(figures.lowLineTroughVoltage);
        expectNear(*figures.lowLineTroughVoltage, low * (1 - kp), 1e-5);
        EXPECT_LT(*figures.lowLineTroughVoltage, figures.troughVoltage);
    }
}

TEST(Regulator, HeadroomAndDissipation) {
    resetArithmeticFaults();
    const RegulatorFigures enough = regulatorFiguresOf({.minimumInput = 14, .output = 12}, 15.5f, 19, 0.5f);
    expectNear(enough.headroom, 1.5);
    ASSERT_TRUE(enough.dissipation);
    expectNear(*enough.dissipation, (19 - 12) * 0.5);
    const RegulatorFigures short_ = regulatorFiguresOf({.minimumInput = 14}, 13.25f, 19, 0.5f);
    expectNear(short_.headroom, -0.75);
    EXPECT_FALSE(short_.dissipation);
}

TEST(Regulator, HighLineVoltageIsTheRatedPointsRaisedByTheTolerance) {
    resetArithmeticFaults();
    const DesignInput input{
        .kind = RectifierKind::Bridge, .outputVoltage = 12, .loadCurrent = 1, .coreFactor = 1, .rippleFraction = 0.05f};
    const CircuitCoefficients circuit = selectCircuitCoefficients(input.kind);
    const DesignResult result = computeDesign(input, circuit).value();
    PlainCutoffSolver solver;
    const LoadPoint rated = loadPointAt(1, peakVoltageOf(circuit, result), input, circuit, result).value();
    expectNear(highLineVoltageOf(input, circuit, result, 10, solver).value(), 1.1 * rated.voltage);
}

}  // namespace
}  // namespace rectifier
