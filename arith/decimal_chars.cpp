#include "arith/decimal_chars.hpp"

#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace rectifier::decimal_chars {

namespace {

// A decimal in scientific form: digits d1 d2 ... dn, the value d1.d2...dn × 10^exponent.
struct Decimal {
    // Holds neither point nor sign; shortestChars puts the sign in front. 1500 is "15" with
    // exponent 3.
    std::string digits;
    int exponent = 0;
};

// The loop relies on the 'e', so the text must come from a finite number. "1.743e+01" gives the
// digits 1743 and the exponent 1.
Decimal decimalOf(const char* printed) {  // printed by %.Ne, without a sign
    Decimal decimal;
    const char* at = printed;
    for (; *at != 'e'; ++at) {
        if (*at != '.') decimal.digits += *at;
    }
    decimal.exponent = std::atoi(at + 1);
    return decimal;
}

std::string scientificText(const Decimal& d) {
    std::string text(1, d.digits[0]);
    // A single digit gets no point: 1e+05, but 1.5e+05.
    if (d.digits.size() > 1) text += '.' + d.digits.substr(1);
    char exponent[16];
    // The exponent has a sign and at least two digits, and a third where needed: e+05, e-10,
    // e+100.
    std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return text + exponent;
}

// An integer beyond the shortest digits is written whole, as its exact value.
std::string fixedText(const Decimal& d, double magnitude) {
    const int count = static_cast<int>(d.digits.size());
    // The point stands before the first digit, with -exponent - 1 zeros between them: digits 15
    // and exponent -3 give two zeros, 0.0015.
    if (d.exponent < 0) return "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
    // No digit falls behind the point here: 1500 has 2 digits and exponent 3, and 2 <= 4.
    if (count <= d.exponent + 1) {
        std::string whole(static_cast<std::size_t>(d.exponent) + 2, '\0');
        std::snprintf(whole.data(), whole.size(), "%.0f", magnitude);
        whole.pop_back();
        return whole;
    }
    // The first exponent + 1 digits stand before the point: 1743 with exponent 1 gives 17.43.
    return d.digits.substr(0, static_cast<std::size_t>(d.exponent + 1)) + '.' +
           d.digits.substr(static_cast<std::size_t>(d.exponent + 1));
}

template <typename Number>
Number readBack(const std::string& text) {
    // A float must be read by strtof. Read as a double, "0.1" would differ from the value the
    // float 0.1 holds, about 0.1000000015, and the search for the shortest text would miss it.
    if constexpr (sizeof(Number) == sizeof(float)) {
        return std::strtof(text.c_str(), nullptr);
    } else {
        return std::strtod(text.c_str(), nullptr);
    }
}

// The decimal one unit up in its last digit: 1.99e3 gives 2.00e3, 9.9e3 gives 1.0e4.
Decimal nextUp(Decimal d) {
    // Trailing nines turn to zeros as the carry moves left; it stops at the first other digit,
    // which goes up by one.
    std::size_t at = d.digits.size();
    while (at > 0 && d.digits[at - 1] == '9') d.digits[--at] = '0';
    if (at > 0) {
        ++d.digits[at - 1];
    } else {
        // All digits were nines: 99 is now 00, becomes 100 and drops its last zero. The length
        // stays 2, and the exponent goes up by one instead.
        d.digits.insert(0, 1, '1');
        d.digits.pop_back();
        ++d.exponent;
    }
    return d;
}

// The fewest digits that read back as `magnitude` (finite, greater than 0), the
// nearest such decimal. At a power of two the gap above is twice the gap below, so
// that the nearest decimal of a length may miss where the next one up reads back.
template <typename Number>
Decimal shortestDecimal(Number magnitude) {
    // The loop needs no upper bound: 9 significant digits identify any float and 17 any double.
    for (int precision = 1;; ++precision) {
        char printed[64];
        // %e prints one digit before the point, so precision - 1 behind it makes precision digits
        // in all. The conversion of a float to double is exact.
        std::snprintf(printed, sizeof printed, "%.*e", precision - 1, static_cast<double>(magnitude));
        const Decimal nearest = decimalOf(printed);
        if (readBack<Number>(printed) == magnitude) return nearest;
        // The next decimal up is worth a try only if the nearest one reads back too low; from one
        // that is too high it would lead further away.
        if (readBack<Number>(printed) < magnitude) {
            const Decimal above = nextUp(nearest);
            if (readBack<Number>(scientificText(above)) == magnitude) return above;
        }
    }
}

std::to_chars_result written(char* first, char* last, const std::string& text) {
    // Text that does not fit is not written in part: the buffer stays as it was. On success no
    // null byte is added, and the returned pointer marks the end.
    if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc{}};
}

// Infinities and NaNs as to_chars writes them.
std::string nonFiniteText(double value) {
    // A NaN compares false with everything, so its sign has to come from signbit.
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    return value < 0 ? "-inf" : "inf";
}

template <typename Number>
std::to_chars_result shortestChars(char* first, char* last, Number value, std::chars_format format) {
    if (!std::isfinite(value)) return written(first, last, nonFiniteText(value));
    const std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0) return written(first, last, sign + (format == std::chars_format::scientific ? "0e+00" : "0"));
    const Decimal decimal = shortestDecimal(std::fabs(value));
    const std::string scientific = scientificText(decimal);
    if (format == std::chars_format::scientific) return written(first, last, sign + scientific);
    const std::string fixed = fixedText(decimal, std::fabs(static_cast<double>(value)));
    if (format == std::chars_format::fixed || fixed.size() <= scientific.size())
        return written(first, last, sign + fixed);
    return written(first, last, sign + scientific);
}

// How many characters at `text` form a decimal number of from_chars' general form:
// digits with an optional point and exponent, "inf", "infinity", "nan", "nan(...)";
// 0 for none. `nonzero`: a digit other than 0 stands before the exponent.
std::size_t decimalLength(const char* text, const char* end, bool& nonzero) {
    const char* at = text;
    if (at < end && *at == '-') ++at;
    const auto word = [&](const char* w) {
        const std::size_t n = std::strlen(w);
        return static_cast<std::size_t>(end - at) >= n && strncasecmp(at, w, n) == 0 ? n : 0;
    };
    if (const std::size_t n = word("infinity") ? word("infinity") : word("inf"))
        return static_cast<std::size_t>(at + n - text);
    if (word("nan")) {
        at += 3;
        const char* close = at;
        if (close < end && *close == '(') {
            ++close;
            while (close < end && (std::isalnum(static_cast<unsigned char>(*close)) || *close == '_')) ++close;
            if (close < end && *close == ')') at = close + 1;
        }
        return static_cast<std::size_t>(at - text);
    }
    std::size_t digits = 0;
    const auto takeDigits = [&] {
        for (; at < end && *at >= '0' && *at <= '9'; ++at, ++digits) nonzero = nonzero || *at != '0';
    };
    takeDigits();
    if (at < end && *at == '.') {
        ++at;
        takeDigits();
    }
    if (digits == 0) return 0;
    if (at < end && (*at == 'e' || *at == 'E')) {
        const char* exponent = at + 1;
        if (exponent < end && (*exponent == '+' || *exponent == '-')) ++exponent;
        if (exponent < end && *exponent >= '0' && *exponent <= '9') {
            at = exponent;
            while (at < end && *at >= '0' && *at <= '9') ++at;
        }
    }
    return static_cast<std::size_t>(at - text);
}

template <typename Number>
std::from_chars_result readChars(const char* first, const char* last, Number& value) {
    bool nonzero = false;
    const std::size_t length = decimalLength(first, last, nonzero);
    if (length == 0) return {first, std::errc::invalid_argument};
    // The copy gives strtof and strtod the null byte they need, which the input range may lack,
    // and holds them to the measured part. Of "0x10" they see only "0", not a hexadecimal number.
    const std::string text(first, length);
    const Number read = readBack<Number>(text);
    // An infinity is an overflow unless the text spells it out, which shows by its letter i:
    // "1e400" is out of range for a double, "inf" is not.
    const bool infinite = std::isinf(read) && std::strpbrk(text.c_str(), "iI") == nullptr;
    // A zero read from digits that are not all 0 is an underflow, as with "1e-400", while "0e5" is
    // a true zero. On either error value stays unchanged and the pointer stands behind the number.
    if (infinite || (read == 0 && nonzero)) return {first + length, std::errc::result_out_of_range};
    value = read;
    return {first + length, std::errc{}};
}

}  // namespace

std::to_chars_result toChars(char* first, char* last, float value) {
    return shortestChars(first, last, value, std::chars_format::general);
}
std::to_chars_result toChars(char* first, char* last, double value) {
    return shortestChars(first, last, value, std::chars_format::general);
}
// Fixed and scientific are kept to whatever the length; only the general format chooses between
// them.
std::to_chars_result toChars(char* first, char* last, float value, std::chars_format format) {
    return shortestChars(first, last, value, format);
}
std::to_chars_result toChars(char* first, char* last, double value, std::chars_format format) {
    return shortestChars(first, last, value, format);
}

std::to_chars_result toChars(char* first, char* last, double value, std::chars_format format, int precision) {
    if (!std::isfinite(value)) return written(first, last, nonFiniteText(value));
    const char* conversion = format == std::chars_format::fixed        ? "%.*f"
                             : format == std::chars_format::scientific ? "%.*e"
                                                                       : "%.*g";
    const int size = std::snprintf(nullptr, 0, conversion, precision, value);
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), conversion, precision, value);
    text.pop_back();
    return written(first, last, text);
}

// The overload fixes the type that is read, so a float is rounded once, straight from the text,
// and its range errors are those of a float: "1e39" is out of range here but not for a double.
std::from_chars_result fromChars(const char* first, const char* last, float& value) {
    return readChars(first, last, value);
}
std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return readChars(first, last, value);
}

}  // namespace rectifier::decimal_chars
