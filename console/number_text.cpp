#include "console/number_text.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>

#include "console/leading_digits.hpp"

namespace rectifier {

namespace {

constexpr int shownDigits = 7;

// A magnitude rounded to the shown digits: digits D (no trailing zeros) and the
// count p of digits before the decimal point.
struct RoundedDigits {
    std::string digits;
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
    return {digits, firstPower + 1};
}

// The same from eight cut digits held in an integer.
RoundedDigits roundedDigitsOf(LeadingDigits leading) {
    std::uint32_t rounded = (leading.digits + 5) / 10;  // the eighth digit decides, halves up
    int firstPower = leading.firstPower;
    if (rounded == 10'000'000) {  // seven nines carried out of the first digit
        rounded = 1'000'000;
        ++firstPower;
    }
    while (rounded % 10 == 0) rounded /= 10;
    char text[shownDigits];
    char* first = std::end(text);
    for (; rounded != 0; rounded /= 10) *--first = static_cast<char>('0' + rounded % 10);
    return {std::string(first, std::end(text)), firstPower + 1};
}

// Appends the fixed-point body: no leading "0" before the point, no trailing point.
void appendFixedBody(std::string& text, const RoundedDigits& number) {
    const int count = static_cast<int>(number.digits.size());
    const int p = number.pointPosition;
    if (p <= 0) {
        text.append(1, '.').append(static_cast<std::size_t>(-p), '0').append(number.digits);
    } else if (p >= count) {
        text.append(number.digits).append(static_cast<std::size_t>(p - count), '0');
    } else {
        text.append(number.digits, 0, static_cast<std::size_t>(p))
            .append(1, '.')
            .append(number.digits, static_cast<std::size_t>(p));
    }
}

// Appends the exponent body: d[.ddd]E±xx with a two-digit exponent.
void appendExponentBody(std::string& text, const RoundedDigits& number) {
    text.append(1, number.digits[0]);
    if (number.digits.size() > 1) text.append(1, '.').append(number.digits, 1);
    const int exponent = number.pointPosition - 1;
    const int magnitude = std::abs(exponent);  // at most 45: two digits
    const char tail[] = {'E', exponent < 0 ? '-' : '+', static_cast<char>('0' + magnitude / 10),
                         static_cast<char>('0' + magnitude % 10)};
    text.append(tail, sizeof tail);
}

// The text of a nonzero value from its rounded digits.
std::string formatRounded(Single value, const RoundedDigits& number) {
    const int count = static_cast<int>(number.digits.size());
    const int lastPower = number.pointPosition - count;
    const bool exponentForm = lastPower < -shownDigits || number.pointPosition > shownDigits;
    std::string text(1, std::signbit(value) ? '-' : ' ');
    if (exponentForm) {
        appendExponentBody(text, number);
    } else {
        appendFixedBody(text, number);
    }
    return text;
}

}  // namespace

std::string formatSingle(Single value) {
    if (value == 0) return " 0";
    const Single magnitude = std::fabs(value);
    const std::optional<LeadingDigits> leading = leadingDigitsOf(magnitude);
    return formatRounded(value, leading ? roundedDigitsOf(*leading) : roundedDigitsGenerally(magnitude));
}

std::string formatSingleGenerally(Single value) {
    if (value == 0) return " 0";
    return formatRounded(value, roundedDigitsGenerally(std::fabs(value)));
}

}  // namespace rectifier
