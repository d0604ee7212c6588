#pragma once
// Decimal numbers held exactly, as an integer significand and a power of ten, for
// counting out ranges without binary rounding.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rectifier::engine {

struct ExactDecimal {
    std::int64_t significand = 0;  // the value is significand × 10^exponent
    int exponent = 0;
};

// A plain decimal number: an optional sign, digits with at most one decimal point,
// and an optional exponent (E or e, an optional sign, digits). Nothing for any other
// text, and for one with more significant digits than fit in the significand.
std::optional<ExactDecimal> parseExactDecimal(std::string_view text);

// The significand of `number` at the smaller `exponent`; nothing when it does not fit.
std::optional<std::int64_t> significandAt(ExactDecimal number, int exponent);

// The order of two numbers by their exact values (1.50 equals 1.5E0).
std::strong_ordering compareExactly(ExactDecimal left, ExactDecimal right);

// The number as decimal text that reads back as the same value: digits with a
// decimal point where it falls within the digits, else with an exponent.
std::string decimalText(ExactDecimal number);

}  // namespace rectifier::engine
