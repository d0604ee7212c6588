#include "engine/exact_decimal.hpp"

#include <limits>

namespace rectifier::engine {

namespace {

// Exponents are taken up to this size: far beyond any Single, small enough that
// sums of them cannot overflow an int.
constexpr int exponentLimit = 100000;
// A significand of up to 18 digits always fits in an int64_t.
constexpr int significandDigits = 18;
// Numbers with up to this many places before or after the point are written without
// an exponent.
constexpr int plainDigits = 21;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of `text` from `position` on, with at most one decimal point: appends the
// significant ones to `digits` and counts those after the point. False without a digit.
bool scanDigits(std::string_view text, std::size_t& position, std::string& digits, int& fractionDigits) {
    bool anyDigit = false;
    bool afterPoint = false;
    for (; position < text.size(); ++position) {
        const char c = text[position];
        if (c == '.' && !afterPoint) {
            afterPoint = true;
        } else if (isDigit(c)) {
            anyDigit = true;
            if (!digits.empty() || c != '0') digits += c;
            if (afterPoint) ++fractionDigits;
        } else {
            break;
        }
    }
    return anyDigit;
}

// The exponent part from `position` (after the E): an optional sign and digits.
std::optional<int> scanExponent(std::string_view text, std::size_t position) {
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        negative = text[position] == '-';
        ++position;
    }
    if (position == text.size()) return std::nullopt;
    int value = 0;
    for (; position < text.size(); ++position) {
        if (!isDigit(text[position])) return std::nullopt;
        value = value * 10 + (text[position] - '0');
        if (value > exponentLimit) return std::nullopt;
    }
    return negative ? -value : value;
}

int digitCount(std::uint64_t magnitude) {
    int count = 0;
    for (; magnitude != 0; magnitude /= 10) ++count;
    return count;
}

std::uint64_t magnitudeOf(std::int64_t significand) {
    return significand < 0 ? 0 - static_cast<std::uint64_t>(significand) : static_cast<std::uint64_t>(significand);
}

// The order of two magnitudes m × 10^e, neither zero: first by the place of the
// leading digit, then digit by digit, the shorter one scaled up to the longer's
// length (no more than 19 digits, within the unsigned range).
std::strong_ordering compareMagnitudes(std::uint64_t left, int leftExponent, std::uint64_t right, int rightExponent) {
    const int leftDigits = digitCount(left);
    const int rightDigits = digitCount(right);
    if (leftDigits + leftExponent != rightDigits + rightExponent) {
        return leftDigits + leftExponent <=> rightDigits + rightExponent;
    }
    for (int k = leftDigits; k < rightDigits; ++k) left *= 10;
    for (int k = rightDigits; k < leftDigits; ++k) right *= 10;
    return left <=> right;
}

}  // namespace

std::strong_ordering compareExactly(ExactDecimal left, ExactDecimal right) {
    const int leftSign = (left.significand > 0) - (left.significand < 0);
    const int rightSign = (right.significand > 0) - (right.significand < 0);
    if (leftSign != rightSign || leftSign == 0) return leftSign <=> rightSign;
    const auto order =
        compareMagnitudes(magnitudeOf(left.significand), left.exponent, magnitudeOf(right.significand), right.exponent);
    return leftSign < 0 ? 0 <=> order : order;
}

std::optional<ExactDecimal> parseExactDecimal(std::string_view text) {
    std::size_t position = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        position = 1;
    }
    std::string digits;
    int fractionDigits = 0;
    if (!scanDigits(text, position, digits, fractionDigits)) return std::nullopt;
    int exponent = 0;
    if (position < text.size()) {
        if (text[position] != 'E' && text[position] != 'e') return std::nullopt;
        const auto written = scanExponent(text, position + 1);
        if (!written) return std::nullopt;
        exponent = *written;
    }
    // Trailing zeros of the significand move into the exponent: 1.50 is 15 × 10^-1.
    int trailingZeros = 0;
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++trailingZeros;
    }
    if (digits.size() > significandDigits) return std::nullopt;
    const std::int64_t magnitude = digits.empty() ? 0 : std::stoll(digits);
    const int scale = digits.empty() ? 0 : exponent - fractionDigits + trailingZeros;
    return ExactDecimal{.significand = negative ? -magnitude : magnitude, .exponent = scale};
}

std::optional<std::int64_t> significandAt(ExactDecimal number, int exponent) {
    std::int64_t significand = number.significand;
    if (significand == 0) return 0;
    for (int scale = number.exponent; scale > exponent; --scale) {
        if (significand > std::numeric_limits<std::int64_t>::max() / 10 ||
            significand < std::numeric_limits<std::int64_t>::min() / 10) {
            return std::nullopt;
        }
        significand *= 10;
    }
    return significand;
}

std::string decimalText(ExactDecimal number) {
    // Trailing zeros of the significand are dropped first: 1.0 reads as 1.
    while (number.significand != 0 && number.significand % 10 == 0 && number.exponent < 0) {
        number.significand /= 10;
        ++number.exponent;
    }
    const bool negative = number.significand < 0;
    std::string digits = std::to_string(number.significand);
    if (negative) digits.erase(0, 1);
    const int length = static_cast<int>(digits.size());
    std::string text = negative ? "-" : "";
    if (number.significand == 0 || (number.exponent >= 0 && length + number.exponent <= plainDigits)) {
        text += digits + std::string(number.significand == 0 ? 0 : static_cast<std::size_t>(number.exponent), '0');
    } else if (number.exponent < 0 && -number.exponent < length) {
        const auto point = static_cast<std::size_t>(length + number.exponent);
        text += digits.substr(0, point) + "." + digits.substr(point);
    } else if (number.exponent < 0 && -number.exponent <= plainDigits) {
        text += "0." + std::string(static_cast<std::size_t>(-number.exponent - length), '0') + digits;
    } else {
        text += digits + "E" + std::to_string(number.exponent);
    }
    return text;
}

}  // namespace rectifier::engine
