// The choice of a standard value: a figure exactly on a value takes it, the Single just
// above takes the next, and a figure beyond the largest takes none.

#include "parts/standard_values.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "testing/case_name.hpp"

namespace rectifier::parts {
namespace {

Single above(Single value) { return std::nextafter(value, 2 * value); }

struct SeriesCase {
    const char* name;
    ESeries series;
    Single figure;
    Single chosen;  // 0: none
};

void PrintTo(const SeriesCase& c, std::ostream* out) { *out << c.name; }

const SeriesCase seriesCases[] = {
    {"E6OnValue", ESeries::E6, 6.8e-3f, 6.8e-3f},          {"E6JustAbove", ESeries::E6, above(6.8e-3f), 1e-2f},
    {"E6WorkedBridge", ESeries::E6, 7.899305e-3f, 1e-2f},  {"E3JustAbove", ESeries::E3, above(2.2e-3f), 4.7e-3f},
    {"E3AboveTop", ESeries::E3, above(4.7e-3f), 1e-2f},    {"E12OnValue", ESeries::E12, 8.2e-3f, 8.2e-3f},
    {"E12JustAbove", ESeries::E12, above(8.2e-3f), 1e-2f}, {"Picofarad", ESeries::E6, 1e-12f, 1e-12f},
    {"BelowEverything", ESeries::E6, 0, 1e-12f},           {"TensOfFarads", ESeries::E6, 50, 68},
    {"BeyondLargest", ESeries::E6, above(68), 0},
};

class SeriesChoice : public ::testing::TestWithParam<SeriesCase> {};

TEST_P(SeriesChoice, TakesTheSmallestValueNotBelow) {
    const SeriesCase& c = GetParam();
    const auto chosen = smallestSeriesValue(c.series, c.figure);
    if (c.chosen == 0) {
        EXPECT_FALSE(chosen);
    } else {
        ASSERT_TRUE(chosen);
        EXPECT_EQ(*chosen, c.chosen);
    }
}

INSTANTIATE_TEST_SUITE_P(Series, SeriesChoice, ::testing::ValuesIn(seriesCases), test_support::CaseName{});

TEST(StandardClasses, FigureOnAClassTakesItAndJustAboveTakesTheNext) {
    EXPECT_EQ(smallestAtLeast(capacitorVoltageClasses, 25), 25);
    EXPECT_EQ(smallestAtLeast(capacitorVoltageClasses, above(25)), 35);
    EXPECT_EQ(smallestAtLeast(fuseCurrents, 0.315f), 0.315f);
    EXPECT_EQ(smallestAtLeast(fuseCurrents, above(0.315f)), 0.4f);
    EXPECT_EQ(smallestAtLeast(standardSecondaries, 0), 6);
    EXPECT_FALSE(smallestAtLeast(rectifierVoltageClasses, above(1000)));
}

TEST(StandardClasses, EverySeriesAndClassAscends) {
    for (const ESeries series : {ESeries::E3, ESeries::E6, ESeries::E12}) {
        const auto tenths = decadeTenths(series);
        EXPECT_TRUE(std::is_sorted(tenths.begin(), tenths.end()));
        EXPECT_EQ(tenths.front(), 10);
    }
    EXPECT_TRUE(std::is_sorted(capacitorVoltageClasses.begin(), capacitorVoltageClasses.end()));
    EXPECT_TRUE(std::is_sorted(fuseCurrents.begin(), fuseCurrents.end()));
    EXPECT_TRUE(std::is_sorted(standardSecondaries.begin(), standardSecondaries.end()));
}

TEST(Margin, IsTheRatingOverTheFigureInPercent) {
    EXPECT_EQ(marginPercent(25, 20), 25);
    EXPECT_EQ(marginPercent(2, 2), 0);
    EXPECT_LT(marginPercent(1, 2), 0);
}

}  // namespace
}  // namespace rectifier::parts
