// The design's constants: each the Single nearest to its decimal value, taken by
// Extended exactly, on every platform.

#include "design/constants.hpp"

#include <gtest/gtest.h>

#include "design/coefficients.hpp"

namespace rectifier {
namespace {

Single resistanceCoefficientOf(RectifierKind kind) { return selectCircuitCoefficients(kind).resistanceCoeff; }

// The expected value is held in Extended with the full decimal expansion of the Single, so the
// table states which Single is meant and not just a nearby decimal.
struct ConstantCase {
    const char* name;
    Single single;
    Extended exact;
};

TEST(DesignConstants, HaveTheExactValuesOfTheirSingles) {
    const ConstantCase cases[] = {
        {"flux density", fluxDensity, 1.39999997615814208984375L},
        {"diode drop", diodeDrop, 0.699999988079071044921875L},
        {"pi", piValue, 3.141590118408203125L},
        {"half-wave resistance", resistanceCoefficientOf(RectifierKind::HalfWave), 2.2999999523162841796875L},
        {"centre-tap resistance", resistanceCoefficientOf(RectifierKind::FullWaveCenterTap), 4.69999980926513671875L},
        {"doubler resistance", resistanceCoefficientOf(RectifierKind::Doubler), 0.89999997615814208984375L},
    };
    for (const ConstantCase& c : cases) {
        // Widening a Single to Extended is exact, so equality holds just for the intended Single.
        // A constant kept at higher precision as 1.4 would differ from 1.39999997615814208984375.
        EXPECT_EQ(Extended{c.single}, c.exact) << c.name;
    }
    EXPECT_NE(Extended{piValue}, Extended{3.1415927410125732421875f}) << "pi of the formulas is 3.14159";
}

TEST(DesignConstants, FluxDensityTimesFrequencyIsExactInExtended) {
    // The 24 significant bits of the flux density times 50 fit in Extended without rounding.
    // Rounded to Single, the product would become exactly 70, because Singles there lie about
    // 0.0000076 apart; the second check guards against that.
    const Extended product = Extended{fluxDensity} * supplyFrequency;
    EXPECT_EQ(product, 69.9999988079071044921875L);
    EXPECT_NE(product, 70.0L);
}

}  // namespace
}  // namespace rectifier
