// Lists and ranges of the options: exact decimal steps, the stop included when a
// step lands on it, and the refusals.

#include "engine/value_list.hpp"
#include "engine/exact_decimal.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rectifier::engine {
namespace {

using Values = std::vector<std::string>;

struct ListCase {
    const char* text;
    Values values;
};

TEST(ValueList, ListsAndRangesExpandInOrder) {
    const ListCase cases[] = {
        {"12", {"12"}},
        {"0,0.5,1.5", {"0", "0.5", "1.5"}},
        {"0.1:0.5:0.1", {"0.1", "0.2", "0.3", "0.4", "0.5"}},
        {"0,1:3:1,7", {"0", "1", "2", "3", "7"}},
        {"1:2:0.3", {"1", "1.3", "1.6", "1.9"}},  // the stop is not reached exactly
        {"1.5:0.5:-0.5", {"1.5", "1", "0.5"}},    // a falling range
        {"5:5:1", {"5"}},
        {"-1:1:1", {"-1", "0", "1"}},
        {"1e3:3e3:1e3", {"1000", "2000", "3000"}},
        {"10:30:10", {"10", "20", "30"}},
        {"1e30:2e30:1e30", {"1E30", "2E30"}},
        {"0.00001:0.00003:0.00001", {"0.00001", "0.00002", "0.00003"}},
        {"1E-30:3E-30:1E-30", {"1E-30", "2E-30", "3E-30"}},
        {"&H10, 1 2", {"&H10", " 1 2"}},  // single values stay as given
    };
    for (const auto& c : cases) {
        const ValueList list = parseValueList(c.text);
        EXPECT_FALSE(list.refusal) << c.text << ": " << list.refusal->rule;
        EXPECT_EQ(list.values, c.values) << c.text;
        EXPECT_EQ(valueCount(c.text), c.values.size()) << c.text;
    }
}

// The page declines a list too long for it from its text alone, before any value is
// made: the count of a range is its ends and step; a list is counted up to the item
// that its reading refuses.
TEST(ValueList, ValuesAreCountedWithoutExpanding) {
    EXPECT_EQ(valueCount("0:100000000000000000:1"), 100'000'000'000'000'001U);
    EXPECT_EQ(valueCount("1:1000000:1,5"), 1'000'001U);  // more than a list takes: counted all the same
    EXPECT_EQ(valueCount("1,2,x:1,7"), 2U);
    EXPECT_EQ(valueCount("2:1:0.5"), 0U);
    EXPECT_EQ(valueCount(""), 0U);
}

TEST(ValueList, TheLoadRangeHasFifteenValuesEndingAtTheStop) {
    const ValueList list = parseValueList("0.1:1.5:0.1");
    ASSERT_EQ(list.values.size(), 15u);
    EXPECT_EQ(list.values.front(), "0.1");
    EXPECT_EQ(list.values[2], "0.3");
    EXPECT_EQ(list.values.back(), "1.5");
}

struct RefusalCase {
    const char* text;
    const char* item;
    const char* rule;
};

TEST(ValueList, Refusals) {
    const RefusalCase cases[] = {
        {"", "", "empty value"},
        {"1,,2", "", "empty value"},
        {"1,", "", "empty value"},
        {"1:2", "1:2", "a range is START:STOP:STEP"},
        {"1:2:3:4", "1:2:3:4", "a range is START:STOP:STEP"},
        {"1:x:1", "1:x:1", "START, STOP and STEP of a range must be decimal numbers of at most 18 digits"},
        {"1:2:&H1", "1:2:&H1", "START, STOP and STEP of a range must be decimal numbers of at most 18 digits"},
        {"1:1234567890123456789:1", "1:1234567890123456789:1",
         "START, STOP and STEP of a range must be decimal numbers of at most 18 digits"},
        {"1e300:2e300:1e-300", "1e300:2e300:1e-300", "START, STOP and STEP of a range need at most 18 digits together"},
        // 90.1 counted in steps of 1e-17 needs 19 digits.
        {"1:90.1:.16666666633333332", "1:90.1:.16666666633333332",
         "START, STOP and STEP of a range need at most 18 digits together"},
        {"0.1:1.5:0", "0.1:1.5:0", "the STEP of a range must not be 0"},
        {"2:1:0.5", "2:1:0.5", "the range holds no value"},
        {"1:2:-1", "1:2:-1", "the range holds no value"},
        {"0:1:0.000001", "0:1:0.000001", "more than 1000000 values"},
    };
    for (const auto& c : cases) {
        const ValueList list = parseValueList(c.text);
        ASSERT_TRUE(list.refusal) << c.text;
        EXPECT_EQ(list.refusal->item, c.item) << c.text;
        EXPECT_EQ(list.refusal->rule, c.rule) << c.text;
        EXPECT_TRUE(list.values.empty()) << c.text;
    }
}

TEST(ValueList, AMillionValuesAreTaken) {
    EXPECT_EQ(parseValueList("1:1000000:1").values.size(), maximumListValues);
    EXPECT_TRUE(parseValueList("1:1000000:1,0").refusal);
}

// Exact order whatever the exponents: equal values written differently, signs, and
// significands of 19 digits scaled to each other.
TEST(ExactDecimal, ComparedByValue) {
    const struct {
        const char* left;
        const char* right;
        std::strong_ordering order;
    } cases[] = {
        {"1.50", "1.5E0", std::strong_ordering::equal},
        {"0", "-0", std::strong_ordering::equal},
        {"999", "1E3", std::strong_ordering::less},
        {"-2", "1", std::strong_ordering::less},
        {"-2", "-1", std::strong_ordering::less},
        {"0", "-1E-99", std::strong_ordering::greater},
        {"1E-34", "1.5E-33", std::strong_ordering::less},
        {"0.30000000000000001", "0.3", std::strong_ordering::greater},
        {"999999999999999999", "9999999999999999990E-1", std::strong_ordering::equal},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compareExactly(*parseExactDecimal(c.left), *parseExactDecimal(c.right)), c.order)
            << c.left << " " << c.right;
        EXPECT_EQ(compareExactly(*parseExactDecimal(c.right), *parseExactDecimal(c.left)), 0 <=> c.order)
            << c.right << " " << c.left;
    }
}

}  // namespace
}  // namespace rectifier::engine
