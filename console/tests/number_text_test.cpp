#include "console/number_text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace rectifier {
namespace {

struct NumberCase {
    Single value;
    const char* text;
};

class FormatSingleTable : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FormatSingleTable, GivesTheExactText) {
    EXPECT_EQ(formatSingle(GetParam().value), GetParam().text) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Examples, FormatSingleTable,
                         ::testing::Values(NumberCase{0.0f, " 0"}, NumberCase{0.5f, " .5"}, NumberCase{-0.5f, "-.5"},
                                           NumberCase{-3.0f, "-3"}, NumberCase{1.0f / 3.0f, " .3333333"},
                                           NumberCase{2.0f / 3.0f, " .6666667"}, NumberCase{0.1f, " .1"},
                                           NumberCase{0.01f, " .01"}, NumberCase{1.3f, " 1.3"},
                                           NumberCase{3.14159f, " 3.14159"}, NumberCase{12.345f, " 12.345"},
                                           NumberCase{123.4567f, " 123.4567"}, NumberCase{0.001234f, " .001234"},
                                           NumberCase{0.0123f, " .0123"}, NumberCase{0.01234567f, " 1.234567E-02"},
                                           NumberCase{0.000001f, " .000001"}, NumberCase{0.0000001f, " .0000001"},
                                           NumberCase{0.00000015f, " 1.5E-07"}, NumberCase{1234567.0f, " 1234567"},
                                           NumberCase{1000000.0f, " 1000000"}, NumberCase{10000000.0f, " 1E+07"},
                                           NumberCase{12345678.0f, " 1.234568E+07"},
                                           NumberCase{16777215.0f, " 1.677722E+07"}, NumberCase{1E+38f, " 1E+38"}));

INSTANTIATE_TEST_SUITE_P(Edges, FormatSingleTable,
                         ::testing::Values(NumberCase{9999999.0f, " 9999999"}, NumberCase{0.1234567f, " .1234567"},
                                           NumberCase{-0.00000015f, "-1.5E-07"}, NumberCase{-0.0f, " 0"},
                                           // Seven nines below a power of ten carry out to "1" a decade higher.
                                           NumberCase{0.99999994f, " .9999999"},
                                           NumberCase{9.99999997e-07f, " .000001"},
                                           NumberCase{9.99999997e-12f, " 1E-11"}, NumberCase{99999997952.0f, " 1E+11"},
                                           // The results of the reports, as the console receives them.
                                           NumberCase{12.326897f, " 12.3269"}, NumberCase{1.528f, " 1.528"},
                                           NumberCase{6319.4f, " 6319.4"}, NumberCase{17.43f, " 17.43"},
                                           NumberCase{15.98f, " 15.98"}, NumberCase{12.106098f, " 12.1061"},
                                           NumberCase{std::numeric_limits<Single>::max(), " 3.402823E+38"},
                                           NumberCase{-std::numeric_limits<Single>::max(), "-3.402823E+38"},
                                           NumberCase{std::numeric_limits<Single>::min(), " 1.175494E-38"},
                                           NumberCase{std::numeric_limits<Single>::denorm_min(), " 1.401298E-45"}));

// Number of significant digits in a body: the digits before any exponent,
// leading zeros not counted.
int significantDigits(const std::string& text) {
    const std::string mantissa = text.substr(1, text.find('E') - 1);
    int count = 0;
    bool started = false;
    for (char c : mantissa) {
        if (c == '.') continue;
        started = started || c != '0';
        if (started) ++count;
    }
    return count;
}

// What every text must look like, whatever the value.
void expectWellFormed(Single value, const std::string& text) {
    ASSERT_GE(text.size(), 2u);
    ASSERT_LE(text.size(), 13u);
    EXPECT_EQ(text[0], std::signbit(value) && value != 0 ? '-' : ' ');
    EXPECT_EQ(text.find_first_not_of("0123456789.E+-", 1), std::string::npos);
    EXPECT_LE(significantDigits(text), 7);
    const std::string mantissa = text.substr(1, text.find('E') - 1);
    EXPECT_FALSE(mantissa.size() > 1 && mantissa[0] == '0');
    if (mantissa.find('.') != std::string::npos) {
        EXPECT_NE(mantissa.back(), '0');
        EXPECT_NE(mantissa.back(), '.');
    }
}

// The text reads back within half a unit of the seventh significant digit (measured in
// the C library's long double, at least as wide as double on every platform).
void expectReadsBack(Single value, const std::string& text) {
    const long double exact = value;
    const long double back = std::strtold(text.c_str(), nullptr);
    const long double magnitude = std::fabs(exact);
    const long double halfUnit = 0.5L * std::pow(10.0L, std::floor(std::log10(magnitude)) - 6);
    // The slack covers only the roundings of strtold and pow at exact halves, a few
    // units of the 64th bit of the magnitude.
    EXPECT_LE(std::fabs(back - exact), halfUnit + magnitude * 1e-18L) << text;
}

TEST(FormatSingleProperty, RandomBitPatternsGiveWellFormedTextsThatReadBack) {
    std::mt19937 generator(20240607u);
    int checked = 0;
    while (checked < 300000) {
        const Single value = std::bit_cast<Single>(static_cast<std::uint32_t>(generator()));
        if (!std::isfinite(value) || value == 0) continue;
        const std::string text = formatSingle(value);
        expectWellFormed(value, text);
        expectReadsBack(value, text);
        if (::testing::Test::HasFailure()) FAIL() << "value bits " << std::bit_cast<std::uint32_t>(value);
        ++checked;
    }
}

}  // namespace
}  // namespace rectifier
