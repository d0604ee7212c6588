// The smallest sufficient part of a catalogue, each need at its boundary (a rating
// exactly on the need, and just below it), and the figure named when none meets it.

#include "parts/catalogue_choice.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "parts/capacitor_rules.hpp"
#include "parts/parts_list.hpp"
#include "parts/rectifier_rules.hpp"
#include "testing/worked_design.hpp"

namespace rectifier::parts {
namespace {

Single below(Single value) { return std::nextafter(value, -1.0f); }

CatalogueCapacitor capacitor(int line, Single capacitance, Single voltage, Single ripple) {
    return {"", line, capacitance, voltage, ripple, std::nullopt};
}

TEST(CatalogueChoice, CapacitorIsTheSmallestThatMeetsEveryNeed) {
    const CapacitorNeeds needs{0.01f, 24, 0.6f};
    const std::vector<CatalogueCapacitor> rows = {capacitor(2, 0.022f, 25, 1), capacitor(3, 0.01f, 35, 0.6f),
                                                  capacitor(4, 0.01f, 25, 0.6f), capacitor(5, below(0.01f), 50, 2)};
    const auto chosen = smallestCapacitor(rows, needs);
    ASSERT_TRUE(std::holds_alternative<const CatalogueCapacitor*>(chosen));
    EXPECT_EQ(std::get<const CatalogueCapacitor*>(chosen)->line, 4);  // on every need, the lower voltage
}

TEST(CatalogueChoice, NamesTheFirstNeedThatNoPartMeetsAlone) {
    const CapacitorNeeds needs{0.01f, 24, 0.6f};
    struct Case {
        std::vector<CatalogueCapacitor> rows;
        std::string_view rating;
        Single figure;
    };
    const Case cases[] = {
        {{capacitor(2, below(0.01f), 25, 1)}, "capacitance", 0.01f},
        {{capacitor(2, 0.01f, below(24), 1)}, "voltage", 24},
        {{capacitor(2, 0.01f, 25, below(0.6f))}, "ripple current", 0.6f},
        {{capacitor(2, 0.01f, 16, 1), capacitor(3, 0.001f, 25, 1)},
         "capacitance, voltage and ripple current together",
         0},
        {{}, "capacitance", 0.01f},
    };
    for (const Case& c : cases) {
        const auto chosen = smallestCapacitor(c.rows, needs);
        ASSERT_TRUE(std::holds_alternative<Unmet>(chosen)) << c.rating;
        EXPECT_EQ(std::get<Unmet>(chosen).rating, c.rating);
        EXPECT_EQ(std::get<Unmet>(chosen).figure, c.figure);
    }
}

TEST(CatalogueChoice, RectifierNeedsItsSurgeAndTheI2tOfItsSurgeRating) {
    const RectifierNeeds needs{2, 40, 10.28f, ratedI2t(30)};
    const std::vector<CatalogueRectifier> rows = {{"small", 2, 1, 100, 60, std::nullopt},
                                                  {"weak", 3, 2, 100, below(30), std::nullopt},
                                                  {"KBP2", 4, 2, 100, 30, 1}};
    const auto chosen = smallestRectifier(rows, needs);
    ASSERT_TRUE(std::holds_alternative<const CatalogueRectifier*>(chosen));
    EXPECT_EQ(std::get<const CatalogueRectifier*>(chosen)->name, "KBP2");
    const auto none = smallestRectifier(std::span(rows).first(2), needs);
    EXPECT_EQ(std::get<Unmet>(none).rating, "current, voltage, surge current and i2t together");
}

TEST(CatalogueChoice, TransformerRatingsFromPowerOrRegulation) {
    const CatalogueTransformer byPower{"T20", 2, 12, std::nullopt, 24, std::nullopt, 15};
    const TransformerRatings single = ratingsOf(byPower, 1);
    EXPECT_EQ(single.ratedCurrent, 2);
    EXPECT_EQ(single.noLoadVoltage, checkedSingle(Extended{12} * (1 + Extended{15} / 100)));
    EXPECT_EQ(ratingsOf(byPower, 2).ratedCurrent, 1);
    const CatalogueTransformer byCurrent{"", 3, 12, 1.5f, std::nullopt, 15, std::nullopt};
    const TransformerRatings measured = ratingsOf(byCurrent, 1);
    EXPECT_EQ(measured.power, 18);
    EXPECT_EQ(measured.regulation, 25);
    // The open-circuit U2 and I2 of the worked bridge: 12.33 V, 1.529 A.
    const std::vector<CatalogueTransformer> rows = {byPower, byCurrent};
    EXPECT_EQ(std::get<const CatalogueTransformer*>(smallestTransformer(rows, {12.33f, 1.4f, 1}))->line, 3);
    EXPECT_EQ(std::get<const CatalogueTransformer*>(smallestTransformer(rows, {13.8f, 1.529f, 1}))->line, 2);
    EXPECT_EQ(std::get<Unmet>(smallestTransformer(rows, {16, 1, 1})).rating, "no-load voltage");
    EXPECT_EQ(std::get<Unmet>(smallestTransformer(rows, {12, 2.5f, 1})).rating, "current");
}

TEST(CatalogueChoice, TheDesignTakesTheKindsTheCatalogueListsAndTheStandardOthers) {
    const test_support::WorkedDesign bridge = test_support::workedDesign(RectifierKind::Bridge);
    const PartRatings ratings = computePartRatings(bridge.input, bridge.coefficients, bridge.result, 10);
    auto catalogue = std::make_shared<Catalogue>();
    catalogue->capacitors = {{"6800/25", 2, 6.8e-3f, 25, 1.9f, 5000}, {"10000/35", 3, 0.01f, 35, 2.2f, std::nullopt}};
    const PartsList list = choosePartsList(bridge.input, bridge.coefficients, DesignConstants{}, bridge.result, ratings,
                                           {.catalogue = catalogue});
    ASSERT_TRUE(list.capacitor && list.rectifier && list.transformer);
    EXPECT_EQ(list.capacitor->source.name, "10000/35");  // 6800 µF at -20 % is short of 6319 µF
    EXPECT_EQ(list.capacitor->voltage.value, 35);
    EXPECT_GT(list.capacitor->rippleCurrent.margin, 0);
    EXPECT_EQ(list.capacitor->ratedLife, assumedRatedLife);
    EXPECT_EQ(list.rectifier->source.line, 0);  // none listed: the standard class
    catalogue->capacitors.pop_back();
    const PartsList short_ = choosePartsList(bridge.input, bridge.coefficients, DesignConstants{}, bridge.result,
                                             ratings, {.catalogue = catalogue});
    EXPECT_FALSE(short_.capacitor);
    ASSERT_EQ(short_.shortfalls.size(), 1u);
    EXPECT_TRUE(short_.shortfalls[0].fromCatalogue);
    EXPECT_EQ(short_.shortfalls[0].rating, "capacitance");
}

}  // namespace
}  // namespace rectifier::parts
