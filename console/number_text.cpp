#include "console/number_text.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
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
    // The digits' character codes, the first in the lowest byte, in one register: a
    // text stored a byte at a time and read back 8 bytes at a time cannot be forwarded
    // from the stores, which cost a number a quarter of its time.
    std::uint64_t text = 0;
    std::size_t count = 0;
    int pointPosition = 0;
};

constexpr std::uint64_t eachByte = 0x0101010101010101u;
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the digits' word is laid out little-endian");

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
    std::memcpy(&number.text, digits.data(), digits.size());  // at most seven
    return number;
}

// "00" to "99": the digits of an exponent.
constexpr std::array<char, 200> digitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The eight decimal digits of `value` (below 10^8), each in a byte, the first in the
// lowest, worked out in lanes of one 64-bit word: the first and the last four digits
// in lanes of 32 bits, their hundreds and the rest in lanes of 16, their tens and
// units in bytes. x × 10486 >> 20 is x ÷ 100 for x below 10^4, and x × 103 >> 10 is
// x ÷ 10 for x below 100, no lane's product reaching the next lane's bits that are kept.
std::uint64_t eightDigits(std::uint32_t value) {
    const std::uint64_t fours = (value / 10000) | std::uint64_t{value % 10000} << 32;
    const std::uint64_t hundreds = ((fours * 10486) >> 20) & 0x0000007F0000007Fu;
    const std::uint64_t pairs = hundreds | (fours - hundreds * 100) << 16;
    const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000Fu;
    return tens | (pairs - tens * 10) << 8;
}

// The same from eight cut digits held in an integer.
RoundedDigits roundedDigitsOf(LeadingDigits leading) {
    std::uint32_t rounded = (leading.digits + 5) / 10;  // the eighth digit decides, halves up
    int firstPower = leading.firstPower;
    if (rounded == 10'000'000) {  // seven nines carried out of the first digit
        rounded = 1'000'000;
        ++firstPower;
    }
    // Seven digits, the first never 0: the eight's leading 0 dropped. The last digit
    // that is not 0 is in the highest byte that is not.
    const std::uint64_t digits = eightDigits(rounded) >> 8;
    const auto count = static_cast<std::size_t>(63 - std::countl_zero(digits)) / 8 + 1;
    return RoundedDigits{.text = digits | '0' * eachByte, .count = count, .pointPosition = firstPower + 1};
}

// The bytes of the text are written through a plain pointer: stored through a count
// kept in the text, every byte would make it be read again. The digits and zeros go 8
// bytes at a time, from arrays and into a text that have the room; only the bytes up
// to the end returned count.

constexpr std::array<char, 8> eightZeros = {'0', '0', '0', '0', '0', '0', '0', '0'};

// The digits `first` to `last` (not included) at `out`.
char* putDigits(char* out, const RoundedDigits& number, std::size_t first, std::size_t last) {
    const std::uint64_t from = number.text >> (8 * first);  // little-endian: the first in the lowest byte
    std::memcpy(out, &from, 8);
    return out + (last - first);
}

// `count` zeros, at most seven, at `out`.
char* putZeros(char* out, std::size_t count) {
    std::memcpy(out, eightZeros.data(), 8);
    return out + count;
}

// The fixed-point body: no leading "0" before the point, no trailing point.
char* putFixedBody(char* out, const RoundedDigits& number) {
    const std::size_t count = number.count;
    const int p = number.pointPosition;
    if (p <= 0) {
        *out++ = '.';
        out = putZeros(out, static_cast<std::size_t>(-p));
        return putDigits(out, number, 0, count);
    }
    const auto before = static_cast<std::size_t>(p);
    if (before >= count) return putZeros(putDigits(out, number, 0, count), before - count);
    out = putDigits(out, number, 0, before);
    *out++ = '.';
    return putDigits(out, number, before, count);
}

// The exponent body: d[.ddd]E±xx with a two-digit exponent.
char* putExponentBody(char* out, const RoundedDigits& number) {
    *out++ = static_cast<char>(number.text & 0xFF);
    if (number.count > 1) {
        *out++ = '.';
        out = putDigits(out, number, 1, number.count);
    }
    const int exponent = number.pointPosition - 1;
    const auto magnitude = static_cast<std::size_t>(std::abs(exponent));  // at most 45: two digits
    *out++ = 'E';
    *out++ = exponent < 0 ? '-' : '+';
    *out++ = digitPairs[2 * magnitude];
    *out++ = digitPairs[2 * magnitude + 1];
    return out;
}

// The text of a nonzero value from its rounded digits, at `out`; its end.
char* putRounded(char* out, Single value, const RoundedDigits& number) {
    const int lastPower = number.pointPosition - static_cast<int>(number.count);
    const bool exponentForm = lastPower < -shownDigits || number.pointPosition > shownDigits;
    *out++ = std::signbit(value) ? '-' : ' ';
    return exponentForm ? putExponentBody(out, number) : putFixedBody(out, number);
}

SingleText formatRounded(Single value, const RoundedDigits& number) {
    SingleText text;
    text.finish(putRounded(text.end(), value, number));
    return text;
}

}  // namespace

char* putSingleText(char* out, Single value) {
    if (value == 0) {
        *out++ = ' ';
        *out++ = '0';
        return out;
    }
    const Single magnitude = std::fabs(value);
    const std::optional<LeadingDigits> leading = leadingDigitsOf(magnitude);
    return putRounded(out, value, leading ? roundedDigitsOf(*leading) : roundedDigitsGenerally(magnitude));
}

SingleText singleText(Single value) {
    SingleText text;
    text.finish(putSingleText(text.end(), value));
    return text;
}

std::string formatSingle(Single value) { return std::string(singleText(value).view()); }

std::string formatSingleGenerally(Single value) {
    if (value == 0) return " 0";
    return std::string(formatRounded(value, roundedDigitsGenerally(std::fabs(value))).view());
}

}  // namespace rectifier
