#include "console/number_text.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "console/leading_digits.hpp"

namespace rectifier {

namespace {

constexpr int shownDigits = 7;

// A magnitude rounded to the shown digits: digits D (no trailing zeros) and the
// count p of digits before the decimal point.
struct RoundedDigits {
    std::string_view digits() const { return {text.data(), count}; }
    std::array<char, shownDigits> text{};
    std::size_t count = 0;
    int pointPosition = 0;
};

// The first eight significant digits of `magnitude` (positive, finite) cut from its
// exact decimal value, and the power of ten of the first one.
void exactLeadingDigits(Single magnitude, std::string& leading, int& firstPower) {
    // A float's exact decimal expansion has at most 112 significant digits, and the
    // C library prints every one of them exactly, so no rounding happens here.
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%.120e", static_cast<double>(magnitude));
    leading.assign(1, buffer[0]);
    leading.append(buffer + 2, shownDigits);  // skip the point
    firstPower = std::atoi(std::strchr(buffer, 'e') + 1);
}

// Rounds eight digits to seven, halves away from zero, carrying through nines;
// a carry out of the first digit leaves "1" one decade higher.
void roundToShownDigits(std::string& digits, int& firstPower) {
    const bool roundUp = digits.back() >= '5';
    digits.pop_back();
    if (!roundUp) return;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.assign(1, '1');
    ++firstPower;
}

// The digits of `magnitude` rounded to seven significant ones, trailing zeros removed,
// from digits as the C library prints them.
RoundedDigits roundedDigitsGenerally(Single magnitude) {
    std::string digits;
    int firstPower = 0;
    exactLeadingDigits(magnitude, digits, firstPower);
    roundToShownDigits(digits, firstPower);
    digits.erase(digits.find_last_not_of('0') + 1);
    RoundedDigits number{.count = digits.size(), .pointPosition = firstPower + 1};
    std::copy(digits.begin(), digits.end(), number.text.begin());
    return number;
}

// "00" to "99": the digits of a number two at a time.
constexpr std::array<char, 200> digitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The same from eight cut digits held in an integer.
RoundedDigits roundedDigitsOf(LeadingDigits leading) {
    std::uint32_t rounded = (leading.digits + 5) / 10;  // the eighth digit decides, halves up
    int firstPower = leading.firstPower;
    if (rounded == 10'000'000) {  // seven nines carried out of the first digit
        rounded = 1'000'000;
        ++firstPower;
    }
    RoundedDigits number{.count = shownDigits, .pointPosition = firstPower + 1};
    for (std::size_t last = shownDigits - 1; last > 0; last -= 2, rounded /= 100) {
        const std::size_t pair = 2 * (rounded % 100);
        number.text[last - 1] = digitPairs[pair];
        number.text[last] = digitPairs[pair + 1];
    }
    number.text[0] = static_cast<char>('0' + rounded);  // never 0: seven digits
    while (number.text[number.count - 1] == '0') --number.count;
    return number;
}

// Appends the fixed-point body: no leading "0" before the point, no trailing point.
void appendFixedBody(SingleText& text, const RoundedDigits& number) {
    const std::string_view digits = number.digits();
    const auto count = static_cast<int>(digits.size());
    const int p = number.pointPosition;
    if (p <= 0) {
        text.push_back('.');
        text.append(static_cast<std::size_t>(-p), '0');
        text.append(digits);
    } else if (p >= count) {
        text.append(digits);
        text.append(static_cast<std::size_t>(p - count), '0');
    } else {
        text.append(digits.substr(0, static_cast<std::size_t>(p)));
        text.push_back('.');
        text.append(digits.substr(static_cast<std::size_t>(p)));
    }
}

// Appends the exponent body: d[.ddd]E±xx with a two-digit exponent.
void appendExponentBody(SingleText& text, const RoundedDigits& number) {
    const std::string_view digits = number.digits();
    text.push_back(digits[0]);
    if (digits.size() > 1) {
        text.push_back('.');
        text.append(digits.substr(1));
    }
    const int exponent = number.pointPosition - 1;
    const int magnitude = std::abs(exponent);  // at most 45: two digits
    text.push_back('E');
    text.push_back(exponent < 0 ? '-' : '+');
    text.push_back(static_cast<char>('0' + magnitude / 10));
    text.push_back(static_cast<char>('0' + magnitude % 10));
}

// The text of a nonzero value from its rounded digits.
SingleText formatRounded(Single value, const RoundedDigits& number) {
    const auto count = static_cast<int>(number.count);
    const int lastPower = number.pointPosition - count;
    const bool exponentForm = lastPower < -shownDigits || number.pointPosition > shownDigits;
    SingleText text;
    text.push_back(std::signbit(value) ? '-' : ' ');
    if (exponentForm) {
        appendExponentBody(text, number);
    } else {
        appendFixedBody(text, number);
    }
    return text;
}

SingleText zeroText() {
    SingleText text;
    text.append(" 0");
    return text;
}

}  // namespace

SingleText singleText(Single value) {
    if (value == 0) return zeroText();
    const Single magnitude = std::fabs(value);
    const std::optional<LeadingDigits> leading = leadingDigitsOf(magnitude);
    return formatRounded(value, leading ? roundedDigitsOf(*leading) : roundedDigitsGenerally(magnitude));
}

std::string formatSingle(Single value) { return std::string(singleText(value).view()); }

std::string formatSingleGenerally(Single value) {
    if (value == 0) return " 0";
    return std::string(formatRounded(value, roundedDigitsGenerally(std::fabs(value))).view());
}

}  // namespace rectifier
