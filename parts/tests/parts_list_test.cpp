// The parts lists of the worked designs (12 V, 1 A, ШЛ, 5 %, mains 10 %, ambient 40 °C,
// E6), each part as worked by hand in doc/validation.md.

#include "parts/parts_list.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include "design/coefficients.hpp"
#include "design/computation.hpp"
#include "parts/capacitor_rules.hpp"
#include "testing/case_name.hpp"
#include "testing/worked_design.hpp"

namespace rectifier::parts {
namespace {

struct WorkedCase {
    const char* name;
    RectifierKind kind;
    Single capacitance;  // farad
    Single capacitorVoltage;
    Single rippleFrequency;
    Single rectifierCurrent;
    Single rectifierVoltage;
    Single rectifierCount;
    bool heatsink;
    Single power;
    Single secondary;
};

void PrintTo(const WorkedCase& c, std::ostream* out) { *out << c.name; }

const WorkedCase workedCases[] = {
    {"HalfWave", RectifierKind::HalfWave, 3.3e-2f, 25, 50, 2, 100, 1, true, 30, 12},
    {"CentreTap", RectifierKind::FullWaveCenterTap, 1e-2f, 25, 100, 1, 100, 2, false, 30, 12},
    {"Bridge", RectifierKind::Bridge, 1e-2f, 25, 100, 2, 50, 1, true, 20, 12},
    {"Doubler", RectifierKind::Doubler, 3.3e-2f, 16, 50, 2, 50, 2, true, 30, 6},
};

class WorkedPartsList : public ::testing::TestWithParam<WorkedCase> {
protected:
    void SetUp() override {
        const test_support::WorkedDesign worked = test_support::workedDesign(GetParam().kind);
        input = worked.input;
        coefficients = worked.coefficients;
        result = worked.result;
        ratings = computePartRatings(input, coefficients, result, 10);
    }

    PartsList partsList(const PartsRequest& request = {}) const {
        return choosePartsList(input, coefficients, DesignConstants{}, result, ratings, request);
    }

    DesignInput input{};
    CircuitCoefficients coefficients{};
    DesignResult result{};
    PartRatings ratings{};
};

TEST_P(WorkedPartsList, ChoosesThePartsWorkedByHand) {
    const WorkedCase& c = GetParam();
    const PartsList list = partsList();
    EXPECT_TRUE(list.shortfalls.empty());
    ASSERT_TRUE(list.capacitor && list.rectifier && list.transformer && list.inrushLimiter);
    EXPECT_EQ(list.capacitor->capacitance.value, c.capacitance);
    EXPECT_EQ(list.capacitor->capacitance.figure, result.filterCapacitance);
    EXPECT_GE(list.capacitor->capacitance.margin, 0);
    EXPECT_EQ(list.capacitor->voltage.value, c.capacitorVoltage);
    EXPECT_GE(list.capacitor->voltage.margin, capacitorVoltageMargin);
    EXPECT_EQ(list.capacitor->rippleFrequency, c.rippleFrequency);
    EXPECT_EQ(list.capacitor->rippleCurrent.figure, ratings.capacitorRippleCurrent);
    EXPECT_EQ(list.rectifier->current.value, c.rectifierCurrent);
    EXPECT_EQ(list.rectifier->voltage.value, c.rectifierVoltage);
    EXPECT_EQ(list.rectifier->count, c.rectifierCount);
    EXPECT_GE(list.rectifier->surgeCurrent.margin, 0);
    EXPECT_GE(list.rectifier->i2t.margin, 0);
    EXPECT_EQ(list.rectifier->heatsink, c.heatsink);
    EXPECT_EQ(list.transformer->power.value, c.power);
    EXPECT_EQ(list.transformer->voltage.value, c.secondary);
    EXPECT_GE(list.transformer->noLoadVoltage, result.windingVoltage);
    EXPECT_GE(list.transformer->current.value, result.windingCurrent);
    // Every chosen rectifier stands the surge by itself: no limiter is needed.
    EXPECT_EQ(list.inrushLimiter->addedResistance, 0);
    EXPECT_FALSE(list.primaryFuse || list.secondaryFuse);
}

INSTANTIATE_TEST_SUITE_P(Circuits, WorkedPartsList, ::testing::ValuesIn(workedCases), test_support::CaseName{});

class BridgePartsList : public WorkedPartsList {};

TEST_P(BridgePartsList, SeriesToleranceAndAmbientChangeWhatIsChosen) {
    EXPECT_EQ(partsList({.capacitorSeries = ESeries::E12}).capacitor->capacitance.value, 8.2e-3f);
    EXPECT_EQ(partsList({.capacitorSeries = ESeries::E3}).capacitor->capacitance.value, 1e-2f);
    EXPECT_EQ(partsList({.capacitorTolerance = 0}).capacitor->capacitance.value, 6.8e-3f);
    const CapacitorPart warm = *partsList({.ambient = 85}).capacitor;
    EXPECT_EQ(warm.temperatureMultiplier, 1);
    EXPECT_EQ(warm.rippleCurrent.value, checkedSingle(Extended{ratings.capacitorRippleCurrent} / 0.95f));
    EXPECT_LT(warm.life, partsList().capacitor->life);
}

TEST_P(BridgePartsList, FusesWhereAsked) {
    const PartsList list = partsList({.primaryCurrent = 0.1f, .secondaryFuse = true});
    ASSERT_TRUE(list.primaryFuse && list.secondaryFuse);
    EXPECT_EQ(list.primaryFuse->current.value, 0.16f);
    EXPECT_EQ(list.secondaryFuse->current.value, 2.5f);  // 1.5 · 1.529 A = 2.29 A
    const PartsList tooMuch = partsList({.primaryCurrent = 5.0f});
    EXPECT_FALSE(tooMuch.primaryFuse);
    ASSERT_EQ(tooMuch.shortfalls.size(), 1u);
    EXPECT_EQ(tooMuch.shortfalls[0].part, PartKind::PrimaryFuse);
    EXPECT_EQ(tooMuch.shortfalls[0].figure, 5.0f);
}

TEST(PartsListShortfalls, NameTheFigureBeyondTheStandardParts) {
    resetArithmeticFaults();
    // 380 V at 0.1 A: the capacitor's 515 V and the diodes' 2 · 515 V are beyond the
    // classes, and the secondary beyond 230 V at full load; the rest is chosen.
    const DesignInput input{.kind = RectifierKind::Bridge,
                            .outputVoltage = 380,
                            .loadCurrent = 0.1f,
                            .coreFactor = 1,
                            .rippleFraction = checkedSingle(Extended{5} / 100)};
    const CircuitCoefficients coefficients = selectCircuitCoefficients(input.kind);
    const DesignResult result = computeDesign(input, coefficients).value();
    const PartRatings ratings = computePartRatings(input, coefficients, result, 10);
    const PartsList list = choosePartsList(input, coefficients, DesignConstants{}, result, ratings, {});
    ASSERT_EQ(list.shortfalls.size(), 3u);
    EXPECT_EQ(list.shortfalls[0].rating, "voltage");
    EXPECT_EQ(list.shortfalls[0].figure, ratings.capacitorVoltage);
    EXPECT_EQ(list.shortfalls[1].part, PartKind::Rectifier);
    EXPECT_EQ(list.shortfalls[1].rating, "voltage");
    EXPECT_EQ(list.shortfalls[2].part, PartKind::Transformer);
    EXPECT_EQ(list.shortfalls[2].rating, "voltage");
    EXPECT_FALSE(list.capacitor || list.rectifier || list.transformer || list.inrushLimiter);
}

INSTANTIATE_TEST_SUITE_P(Bridge, BridgePartsList, ::testing::Values(workedCases[2]), test_support::CaseName{});

}  // namespace
}  // namespace rectifier::parts
