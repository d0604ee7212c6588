// The check of given parts: its root against the relations evaluated independently in
// double, and the round trip design → check over random designs of every circuit.

#include "design/supply_check.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "arith/runtime_error.hpp"
#include "design/coefficients.hpp"
#include "design/transformer.hpp"

namespace rectifier {
namespace {

constexpr RectifierKind allKinds[] = {RectifierKind::HalfWave, RectifierKind::FullWaveCenterTap, RectifierKind::Bridge,
                                      RectifierKind::Doubler, RectifierKind::Dual};

struct RandomDesign {
    DesignInput input;
    bool givenResistance;
};

RandomDesign randomDesign(std::mt19937& random, RectifierKind kind) {
    auto logUniform = [&](double low, double high) {
        return static_cast<Single>(
            std::exp(std::uniform_real_distribution<double>(std::log(low), std::log(high))(random)));
    };
    const Single percent = logUniform(1, 20);
    return {{.kind = kind,
             .outputVoltage = logUniform(3, 400),
             .loadCurrent = logUniform(0.01, 20),
             .coreFactor = static_cast<Single>(std::uniform_int_distribution<int>(1, 2)(random)),
             .rippleFraction = checkedSingle(Extended{percent} / 100)},
            std::bernoulli_distribution(0.5)(random)};
}

// The relations at the check's U, in double: A = π · I · r ÷ (U · m) from the check's r,
// and tan θ − θ against it.
double relationError(const SupplyCheck& check, const CircuitCoefficients& circuit) {
    const double theta = check.figures.cutoff->radians;
    const double u = check.input.outputVoltage;
    const double a =
        3.14159 * check.input.loadCurrent * check.figures.chargePath.totalResistance / (u * circuit.pulseCount);
    return (std::tan(theta) - theta - a) / a;
}

TEST(SupplyCheck, RoundTripOverRandomDesignsOfEveryCircuit) {
    resetArithmeticFaults();
    std::mt19937 random(20270104);
    double worstVoltage = 0;
    double worstRipple = 0;
    int checked = 0;
    for (const RectifierKind kind : allKinds) {
        const CircuitCoefficients circuit = selectCircuitCoefficients(kind);
        for (int i = 0; i < 400; ++i) {
            const RandomDesign design = randomDesign(random, kind);
            const std::optional<DesignResult> result = computeDesign(design.input, circuit);
            if (!result) continue;
            SupplyParts parts{.windingVoltage = result->windingVoltage,
                              .coreFactor = design.input.coreFactor,
                              .capacitance = result->filterCapacitance,
                              .loadCurrent = design.input.loadCurrent};
            if (design.givenResistance) parts.winding.given = result->windingResistance;
            const std::optional<SupplyCheck> check = checkSupply(kind, parts, circuit, {});
            ASSERT_TRUE(check) << "U0 " << design.input.outputVoltage << " I0 " << design.input.loadCurrent;
            EXPECT_LT(std::abs(relationError(*check, circuit)), 1.01e-4);
            const double voltage = std::abs(check->input.outputVoltage / design.input.outputVoltage - 1.0);
            const double ripple = std::abs(check->input.rippleFraction / design.input.rippleFraction - 1.0);
            EXPECT_LT(voltage, 0.01) << "U0 " << design.input.outputVoltage << " I0 " << design.input.loadCurrent;
            EXPECT_LT(ripple, 0.01) << "U0 " << design.input.outputVoltage << " I0 " << design.input.loadCurrent;
            worstVoltage = std::max(worstVoltage, voltage);
            worstRipple = std::max(worstRipple, ripple);
            ++checked;
        }
    }
    EXPECT_GT(checked, 1500);
    std::printf("round trip over %d designs: U within %.3g %%, ripple within %.3g %%\n", checked, worstVoltage * 100,
                worstRipple * 100);
}

// With r given, the root is X(θ) = sin θ − θ cos θ = π · I · r ÷ (m · peak), U = peak · cos θ:
// solved here in double by bisection on θ.
TEST(SupplyCheck, VoltageIsTheRootOfTheRelations) {
    resetArithmeticFaults();
    for (const RectifierKind kind : allKinds) {
        const CircuitCoefficients circuit = selectCircuitCoefficients(kind);
        const SupplyParts parts{
            .windingVoltage = 18, .winding = {.given = 1.5f}, .capacitance = 2.2e-3f, .loadCurrent = 0.8f};
        const std::optional<SupplyCheck> check = checkSupply(kind, parts, circuit, {});
        ASSERT_TRUE(check);
        const double peak = std::sqrt(2.0) * 18 / circuit.voltageCoeff;
        const double rd = double{0.7f} / (0.8 * 3) * circuit.pulseCount;
        const double r = circuit.diodesInPath * static_cast<double>(static_cast<Single>(rd)) + 1.5;
        const double target = 3.14159 * double{0.8f} * r / (circuit.pulseCount * peak);
        double low = 0;
        double high = 1.3;
        for (int i = 0; i < 100; ++i) {
            const double mid = (low + high) / 2;
            (std::sin(mid) - mid * std::cos(mid) > target ? high : low) = mid;
        }
        const double u = peak * std::cos(low);
        EXPECT_NEAR(check->input.outputVoltage, u, u * 1e-4);
        const double m = circuit.pulseCount;
        const double kp = (1 / m + low / 3.14159) / (2 * m * 50 * double{2.2e-3f} * u) * double{0.8f};
        EXPECT_NEAR(check->input.rippleFraction, kp, kp * 2e-4);
        EXPECT_EQ(check->figures.result->windingVoltage, 18);
        EXPECT_EQ(check->figures.result->filterCapacitance, 2.2e-3f);
    }
}

// A winding whose peak the drops of the path take up has no cut-off angle up to 64°.
TEST(SupplyCheck, NoCutoffAngleWhereTheDropsTakeThePeak) {
    resetArithmeticFaults();
    const SupplyParts parts{.windingVoltage = 1.2f, .winding = {.given = 0.5f}, .capacitance = 1e-2f, .loadCurrent = 1};
    EXPECT_FALSE(checkSupply(RectifierKind::Bridge, parts, selectCircuitCoefficients(RectifierKind::Bridge), {}));
}

// Each datasheet winding (2 × 12 V 291 mA / 15.6 V, 2 × 15 V 233 mA / 19.2 V, 2 × 9 V
// 389 mA / 11.5 V) checked as a ± supply with 2200 µF a rail at two thirds of its
// current, and the design at the voltage it gives asks for that very winding back.
TEST(SupplyCheck, DatasheetWindingsDesignedBack) {
    resetArithmeticFaults();
    const CatalogueWinding rows[] = {{12, 0.291f, 15.6f}, {15, 0.233f, 19.2f}, {9, 0.389f, 11.5f}};
    const CircuitCoefficients circuit = selectCircuitCoefficients(RectifierKind::Dual);
    for (const CatalogueWinding& row : rows) {
        const Single r = windingResistanceOf(row);
        const Single current = checkedSingle(Extended{row.ratedCurrent} * 2 / 3);
        const SupplyParts parts{.windingVoltage = row.noLoadVoltage,
                                .winding = {.given = r},
                                .capacitance = 2.2e-3f,
                                .loadCurrent = current};
        const std::optional<SupplyCheck> check = checkSupply(RectifierKind::Dual, parts, circuit, {});
        ASSERT_TRUE(check);
        EXPECT_LT(check->input.outputVoltage, std::sqrt(2.0) * row.noLoadVoltage);
        const DesignInput again{.kind = RectifierKind::Dual,
                                .outputVoltage = check->input.outputVoltage,
                                .loadCurrent = current,
                                .coreFactor = 1,
                                .rippleFraction = check->input.rippleFraction};
        PlainCutoffSolver solver;
        const DesignFigures design = computeDesignFigures(again, circuit, {}, solver, {.given = r});
        ASSERT_TRUE(design.result);
        EXPECT_NEAR(design.result->windingVoltage, row.noLoadVoltage, row.noLoadVoltage * 0.01);
        EXPECT_NEAR(design.result->filterCapacitance, 2.2e-3, 2.2e-3 * 0.01);
        std::printf("%g V %g A %g V: R %.4g ohm; at %.4g A a rail gives %.4g V, ripple %.3g %%\n", row.ratedVoltage,
                    row.ratedCurrent, row.noLoadVoltage, r, current, check->input.outputVoltage,
                    check->input.rippleFraction * 100.0);
    }
}

}  // namespace
}  // namespace rectifier
