// The transformer's catalogue data, the rated-load figures of a design and its mains
// side, each against its formula evaluated independently in double.

#include "design/transformer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "arith/runtime_error.hpp"
#include "design/coefficients.hpp"
#include "design/computation.hpp"
#include "testing/case_name.hpp"

namespace rectifier {
namespace {

// A relative difference small enough for one rounding to Single on either side.
constexpr double singleRounding = 2e-7;

void expectNear(double actual, double expected, double relative = singleRounding) {
    EXPECT_NEAR(actual, expected, std::abs(expected) * relative) << actual << " vs " << expected;
}

// A published 7 VA PCB toroid series: each half's voltage at full load, its rated
// current, its no-load voltage, and the resistance its datasheet implies.
struct DatasheetRow {
    const char* name;
    Single ratedVoltage;
    Single ratedCurrent;
    Single noLoadVoltage;
    double publishedResistance;  // as published, to its digits
    double publishedDigits;      // half a unit of its last digit
};

void PrintTo(const DatasheetRow& row, std::ostream* out) { *out << row.name; }

const DatasheetRow datasheetRows[] = {
    {"2x12V_291mA", 12, 0.291f, 15.6f, 12.37, 0.005},
    {"2x15V_233mA", 15, 0.233f, 19.2f, 18.0, 0.05},
    {"2x9V_389mA", 9, 0.389f, 11.5f, 6.4, 0.05},
};

class Datasheet : public ::testing::TestWithParam<DatasheetRow> {
protected:
    void SetUp() override { resetArithmeticFaults(); }
};

TEST_P(Datasheet, ResistanceFromFullAndNoLoadVoltages) {
    const DatasheetRow& row = GetParam();
    const Single r = windingResistanceOf({row.ratedVoltage, row.ratedCurrent, row.noLoadVoltage});
    expectNear(r, (double{row.noLoadVoltage} - row.ratedVoltage) / row.ratedCurrent);
    EXPECT_NEAR(r, row.publishedResistance, row.publishedDigits);
}

// The same series states "regulation ≤ 25 %", which holds only over the no-load voltage:
// the regulation over it gives back the no-load voltage.
TEST_P(Datasheet, RegulationOverEitherBaseGivesTheNoLoadVoltage) {
    const DatasheetRow& row = GetParam();
    const double overNoLoad = (double{row.noLoadVoltage} - row.ratedVoltage) / row.noLoadVoltage * 100;
    const double overFullLoad = (double{row.noLoadVoltage} - row.ratedVoltage) / row.ratedVoltage * 100;
    EXPECT_LE(overNoLoad, 25);
    EXPECT_GT(overFullLoad, 25);
    expectNear(noLoadVoltageOf(row.ratedVoltage, static_cast<Single>(overNoLoad), RegulationBase::NoLoad),
               row.noLoadVoltage, 1e-6);
    expectNear(noLoadVoltageOf(row.ratedVoltage, static_cast<Single>(overFullLoad), RegulationBase::FullLoad),
               row.noLoadVoltage, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(PcbToroid7VA, Datasheet, ::testing::ValuesIn(datasheetRows), test_support::CaseName{});

TEST(CatalogueData, RatedPowerSharedByTheHalves) {
    resetArithmeticFaults();
    expectNear(ratedCurrentOf(7, 12, 2), 7.0 / 24);
    expectNear(ratedCurrentOf(50, 24, 1), 50.0 / 24);
}

TEST(CatalogueData, RegulationFormulas) {
    resetArithmeticFaults();
    expectNear(noLoadVoltageOf(12, 30, RegulationBase::FullLoad), 12 * (1 + double{0.3f}));
    expectNear(noLoadVoltageOf(12, 30, RegulationBase::NoLoad), 12 / (1 - double{0.3f}));
    // The fraction is not rounded to a Single on the way: 12 V at 13 % is the Single
    // nearest 13.56 V (with 0.13 rounded first, 13.5599995), and back.
    EXPECT_EQ(noLoadVoltageOf(12, 13, RegulationBase::FullLoad), 13.5600004f);
    EXPECT_EQ(fullLoadVoltageOf(13.5600004f, 13), 12);
    EXPECT_EQ(noLoadVoltageOf(12, 13, RegulationBase::NoLoad), 13.793103f);
}

TEST(CatalogueData, TheHalvesOfACentreTappedSecondary) {
    for (const auto& [kind, halves] :
         {std::pair{RectifierKind::HalfWave, 1}, std::pair{RectifierKind::Bridge, 1},
          std::pair{RectifierKind::Doubler, 1}, std::pair{RectifierKind::FullWaveCenterTap, 2},
          std::pair{RectifierKind::Dual, 2}}) {
        EXPECT_EQ(windingHalvesOf(kind), halves);
    }
}

struct CircuitCase {
    const char* name;
    RectifierKind kind;
};

void PrintTo(const CircuitCase& c, std::ostream* out) { *out << c.name; }

const CircuitCase allCircuits[] = {
    {"HalfWave", RectifierKind::HalfWave}, {"CentreTap", RectifierKind::FullWaveCenterTap},
    {"Bridge", RectifierKind::Bridge},     {"Doubler", RectifierKind::Doubler},
    {"Dual", RectifierKind::Dual},
};

class DesignTransformer : public ::testing::TestWithParam<CircuitCase> {
protected:
    void SetUp() override {
        resetArithmeticFaults();
        input = {.kind = GetParam().kind,
                 .outputVoltage = 15,
                 .loadCurrent = 0.5f,
                 .coreFactor = 1,
                 .rippleFraction = 0.05f};
        coefficients = selectCircuitCoefficients(input.kind);
        result = computeDesign(input, coefficients).value();
    }
    DesignInput input{};
    CircuitCoefficients coefficients{};
    DesignResult result{};
};

TEST_P(DesignTransformer, WindingVoltageAtRatedLoadAndRegulation) {
    const RatedLoadFigures figures = ratedLoadFiguresOf(result);
    const double fullLoad = double{result.windingVoltage} - double{result.windingCurrent} * result.windingResistance;
    expectNear(figures.windingVoltageAtRatedLoad, fullLoad);
    expectNear(figures.regulation, (result.windingVoltage - fullLoad) / fullLoad * 100, 1e-6);
    // The catalogue data a winding so listed would carry give back the design's r_tr.
    const Single r =
        windingResistanceOf({figures.windingVoltageAtRatedLoad, result.windingCurrent, result.windingVoltage});
    expectNear(r, result.windingResistance, 1e-5);
}

TEST_P(DesignTransformer, DeliversOnlyWithEnoughVoltageAndCurrent) {
    const Single u2 = result.windingVoltage;
    const Single i2 = result.windingCurrent;
    EXPECT_TRUE(deliversDesign({u2, i2, u2}, result));
    EXPECT_FALSE(deliversDesign({u2, i2, std::nextafter(u2, 0.0f)}, result));
    EXPECT_FALSE(deliversDesign({u2, std::nextafter(i2, 0.0f), u2}, result));
}

// The primary carries the secondary's ampere-turns: without their direct part for
// half-wave, both halves' pulses for the centre tap, the two halves in series for ±.
TEST_P(DesignTransformer, MainsSide) {
    const double u2 = result.windingVoltage;
    const double i2 = result.windingCurrent;
    const double i0 = input.loadCurrent;
    double reflected = i2;
    if (input.kind == RectifierKind::HalfWave) reflected = std::sqrt(i2 * i2 - i0 * i0);
    if (input.kind == RectifierKind::FullWaveCenterTap) reflected = std::sqrt(2.0) * i2;
    if (input.kind == RectifierKind::Dual) reflected = 2 * i2;
    const MainsSide side = mainsSideOf(230, input, result);
    expectNear(side.turnsRatio, 230 / u2);
    expectNear(side.primaryCurrent, reflected * u2 / 230, 1e-6);
    expectNear(side.primaryPower, reflected * u2, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Circuits, DesignTransformer, ::testing::ValuesIn(allCircuits), test_support::CaseName{});

// A balanced ± supply is a bridge across the whole winding at 2 · U0, split at the tap:
// each half is half the bridge's winding, each rail's capacitor twice the bridge's.
TEST(DualSupply, IsTheBridgeAtTwiceTheVoltageSplitInTwo) {
    resetArithmeticFaults();
    for (const Single u0 : {5.0f, 12.0f, 15.0f, 48.0f}) {
        const DesignInput dual{.kind = RectifierKind::Dual,
                               .outputVoltage = u0,
                               .loadCurrent = 0.3f,
                               .coreFactor = 1,
                               .rippleFraction = 0.04f};
        DesignInput bridge = dual;
        bridge.kind = RectifierKind::Bridge;
        bridge.outputVoltage = 2 * u0;
        const DesignResult d = computeDesign(dual, selectCircuitCoefficients(dual.kind)).value();
        const DesignResult b = computeDesign(bridge, selectCircuitCoefficients(bridge.kind)).value();
        expectNear(d.windingResistance, b.windingResistance / 2, 1e-6);
        expectNear(d.paramA, b.paramA, 1e-6);
        EXPECT_EQ(d.cutoffAngle, b.cutoffAngle);
        expectNear(d.windingVoltage, b.windingVoltage / 2.0, 1e-6);
        expectNear(d.windingCurrent, b.windingCurrent, 1e-6);
        expectNear(d.diodePeakCurrent, b.diodePeakCurrent, 1e-6);
        expectNear(d.filterCapacitance, 2.0 * b.filterCapacitance, 1e-6);
    }
}

}  // namespace
}  // namespace rectifier
