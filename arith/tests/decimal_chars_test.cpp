// The decimal text that the WebAssembly build writes and reads through
// decimal_chars, against the standard library's <charconv> of the native build.

#include "arith/decimal_chars.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace rectifier::decimal_chars {
namespace {

// Holds the decimal writer and reader to the standard library's by running both on the same input
// and comparing the outcomes as strings. Writing goes through a helper that turns either result
// into text, for the shortest, scientific and fixed-precision forms; reading goes through one that
// folds value, length consumed and error into a single line. The inputs are hand-picked edge cases
// plus bit patterns from generators with fixed seeds, so a failing case comes back on the next
// run.
template <typename Result>
std::string textOf(char* begin, Result result) {
    // The end pointer bounds the text, since to_chars writes no terminating zero. Failures all
    // become the same word, so two failing calls compare equal whatever their error codes.
    return result.ec == std::errc{} ? std::string(begin, result.ptr) : "error";
}

// Shortest, and shortest scientific, for one value.
template <typename Number>
void expectShortestAsStandard(Number value) {
    char mine[128];
    char standard[128];
    ASSERT_EQ(textOf(mine, toChars(mine, mine + sizeof mine, value)),
              textOf(standard, std::to_chars(standard, standard + sizeof standard, value)));
    ASSERT_EQ(
        textOf(mine, toChars(mine, mine + sizeof mine, value, std::chars_format::scientific)),
        textOf(standard, std::to_chars(standard, standard + sizeof standard, value, std::chars_format::scientific)));
}

template <typename Number, typename Bits>
void expectSampleAsStandard(std::size_t count) {
    // Every power of two and its neighbours (where the gaps either side differ), then
    // random bit patterns.
    for (int exponent = std::numeric_limits<Number>::min_exponent - std::numeric_limits<Number>::digits;
         exponent <= std::numeric_limits<Number>::max_exponent; ++exponent) {
        const Number power = std::ldexp(Number{1}, exponent - 1);
        for (const Number value : {power, std::nextafter(power, Number{0}), std::nextafter(power, power * 2)}) {
            expectShortestAsStandard(value);
            expectShortestAsStandard(-value);
        }
    }
    std::mt19937_64 random(20240601);
    for (std::size_t i = 0; i < count; ++i)
        expectShortestAsStandard(std::bit_cast<Number>(static_cast<Bits>(random())));
}

TEST(DecimalChars, ShortestFloatAsStandard) { expectSampleAsStandard<float, std::uint32_t>(50000); }
TEST(DecimalChars, ShortestDoubleAsStandard) { expectSampleAsStandard<double, std::uint64_t>(20000); }

TEST(DecimalChars, SpecialValuesAsStandard) {
    for (const double value :
         {0.0, -0.0, 1e-5, 1e20, 123456789.0, 1e16, 5e-324, std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        expectShortestAsStandard(value);
        expectShortestAsStandard(static_cast<float>(value));
    }
}

TEST(DecimalChars, PrecisionFormsAsStandard) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const auto value = static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
        for (const auto format :
             {std::chars_format::fixed, std::chars_format::scientific, std::chars_format::general}) {
            for (const int precision : {0, 2, 4, 7}) {
                char mine[512];
                char standard[512];
                ASSERT_EQ(
                    textOf(mine, toChars(mine, mine + sizeof mine, value, format, precision)),
                    textOf(standard, std::to_chars(standard, standard + sizeof standard, value, format, precision)))
                    << value << " precision " << precision;
            }
        }
    }
}

// What was read, how far, and the error, as one text.
template <typename Number, typename Read>
std::string readingOf(const std::string& text, Read read) {
    // The starting value shows whether a failed read left its output untouched.
    Number value = -1;
    const std::from_chars_result result = read(text.data(), text.data() + text.size(), value);
    char shown[64];
    // Hexadecimal output is exact and tells -0 from 0, and as text two NaNs can match.
    std::snprintf(shown, sizeof shown, "%a", static_cast<double>(value));
    return std::string(shown) + " used " + std::to_string(result.ptr - text.data()) + " error " +
           std::to_string(static_cast<int>(result.ec));
}

template <typename Number>
void expectReadAsStandard(const std::string& text) {
    // The lambdas pick the overload by Number; a bare overloaded name could not be deduced as
    // Read.
    const auto mine = [](const char* first, const char* last, Number& value) { return fromChars(first, last, value); };
    const auto standard = [](const char* first, const char* last, Number& value) {
        return std::from_chars(first, last, value);
    };
    ASSERT_EQ(readingOf<Number>(text, mine), readingOf<Number>(text, standard)) << text;
}

TEST(DecimalChars, ReadingAsStandard) {
    for (const char* text :
         {"1.4",    "+1",           " 1",           "-0",    ".5",        ".",     "1.",          "1e",
          "1e+",    "1e5x",         "0x10",         "inf",   "-INFINITY", "infin", "nan",         "nan(12)",
          "nan(",   "1e-50",        "1e-40",        "7e-46", "8e-46",     "1e50",  "1e99x",       "1e400",
          "1e-400", "3.4028235e38", "3.4028236e38", "",      "-",         "e5",    "00012.500e-1"}) {
        expectReadAsStandard<float>(text);
        expectReadAsStandard<double>(text);
    }
    std::mt19937_64 random(11);
    for (int i = 0; i < 20000; ++i) {
        char text[64];
        const auto value = static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
        std::snprintf(text, sizeof text, "%.*g", static_cast<int>(random() % 12) + 1, value);
        expectReadAsStandard<float>(text);
        expectReadAsStandard<double>(text);
    }
}

}  // namespace
}  // namespace rectifier::decimal_chars
