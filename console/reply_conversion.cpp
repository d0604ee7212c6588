#include "console/reply_conversion.hpp"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <system_error>

#include "arith/runtime_error.hpp"

namespace rectifier {

namespace {

// Digits beyond these are dropped; the ones before the decimal point still count as places.
constexpr std::size_t significantDigits = 18;
// Far beyond every double exponent, and small enough that sums of it cannot overflow an int.
constexpr int exponentLimit = 100000;
// The smallest double that rounds to infinity as a Single: FLT_MAX plus half its ulp.
constexpr double singleOverflowThreshold = 0x1.ffffffp+127;
constexpr std::uint64_t largest32BitValue = 0xFFFFFFFFu;
constexpr std::uint64_t largest16BitValue = 0xFFFFu;

// A number field as written: the kept digits and their scale, or a radix integer.
struct NumberField {
    bool negative = false;
    std::string digits;  // significant digits, without leading zeros
    int scale = 0;       // the value is digits x 10^scale
    bool hasPoint = false;
    bool hasExponent = false;
    std::optional<std::int32_t> radixValue;
    char suffix = 0;  // one of ! # % &, or 0 for none
};

// Reads a reply from left to right; past the end it sees the character 0.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool atEnd() const { return position_ >= text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[position_]; }
    void advance() { ++position_; }

    // Moves past blanks; blanks inside a decimal number mean nothing.
    void skipBlanks() {
        while (!atEnd() && text_[position_] == ' ') ++position_;
    }
    // Takes the next character if it is one of `set`, and returns it; 0 otherwise.
    char takeOneOf(std::string_view set) {
        const char next = peek();
        if (atEnd() || set.find(next) == std::string_view::npos) return '\0';
        advance();
        return next;
    }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The value of `c` as a digit of `radix` (8 or 16), or -1.
int radixDigitValue(char c, int radix) {
    int value = -1;
    if (isDecimalDigit(c)) value = c - '0';
    else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    return value < radix ? value : -1;
}

// Reads "&H" hexadecimal, or "&O" / "&" octal digits, with no blanks inside. An
// integer of at most 16 bits is a signed 16-bit one, a longer one a signed 32-bit
// one; false for more than 32 bits.
bool scanRadixNumber(Scanner& scanner, NumberField& field) {
    scanner.advance();  // the '&'
    int radix = 8;
    if (scanner.takeOneOf("Hh")) radix = 16;
    else scanner.takeOneOf("Oo");
    std::uint64_t value = 0;
    for (int digit; (digit = radixDigitValue(scanner.peek(), radix)) >= 0; scanner.advance()) {
        value = value * static_cast<unsigned>(radix) + static_cast<unsigned>(digit);
        if (value > largest32BitValue) return false;
    }
    field.radixValue = value <= largest16BitValue ? static_cast<std::int16_t>(static_cast<std::uint16_t>(value))
                                                  : static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return true;
}

// Takes one mantissa digit: leading zeros only shift a fraction, digits past the
// kept ones are dropped but still count as places before the decimal point.
void takeMantissaDigit(char digit, NumberField& field) {
    const bool leadingZero = digit == '0' && field.digits.empty();
    const bool kept = !leadingZero && field.digits.size() < significantDigits;
    if (kept) field.digits.push_back(digit);
    if (field.hasPoint && (kept || leadingZero)) --field.scale;
    if (!field.hasPoint && !kept && !leadingZero) ++field.scale;
}

// Reads digits with at most one decimal point; a second point ends the mantissa.
void scanMantissa(Scanner& scanner, NumberField& field) {
    for (;; scanner.advance()) {
        scanner.skipBlanks();
        const char next = scanner.peek();
        if (isDecimalDigit(next)) {
            takeMantissaDigit(next, field);
        } else if (next == '.' && !field.hasPoint) {
            field.hasPoint = true;
        } else {
            return;
        }
    }
}

// Reads the exponent after E or D: an optional sign and digits, none meaning 0.
int scanExponent(Scanner& scanner) {
    scanner.skipBlanks();
    const bool negative = scanner.takeOneOf("+-") == '-';
    int exponent = 0;
    for (scanner.skipBlanks(); isDecimalDigit(scanner.peek()); scanner.skipBlanks()) {
        exponent = std::min(exponent * 10 + (scanner.peek() - '0'), exponentLimit);
        scanner.advance();
    }
    return negative ? -exponent : exponent;
}

// Reads the decimal form: sign, mantissa, exponent, all with blanks skipped.
void scanDecimalNumber(Scanner& scanner, NumberField& field) {
    field.negative = scanner.takeOneOf("+-") == '-';
    scanMantissa(scanner, field);
    if (scanner.takeOneOf("EeDd")) {
        field.hasExponent = true;
        field.scale += scanExponent(scanner);
    }
}

// The field that `reply` holds, or nothing when anything but blanks follows it.
std::optional<NumberField> scanNumberField(std::string_view reply) {
    Scanner scanner(reply);
    NumberField field;
    scanner.skipBlanks();
    if (scanner.peek() == '&') {
        if (!scanRadixNumber(scanner, field)) return std::nullopt;
    } else {
        scanDecimalNumber(scanner, field);
    }
    scanner.skipBlanks();
    field.suffix = scanner.takeOneOf("!#%&");
    scanner.skipBlanks();
    if (!scanner.atEnd()) return std::nullopt;
    return field;
}

struct DoubleValue {
    double number = 0;
    bool beyondDoubleRange = false;
};

// Digits and an exponent ("123e-2") correctly rounded to double into `number`; false
// when the value lies beyond the double range or below it. std::from_chars where the
// standard library converts doubles with it; elsewhere (WebAssembly) the C library's
// strtod, as correctly rounded, which the text's lack of a decimal point keeps clear of
// the locale.
bool parseDouble(const std::string& text, double& number) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(text.data(), text.data() + text.size(), number).ec != std::errc::result_out_of_range;
#else
    errno = 0;
    number = std::strtod(text.c_str(), nullptr);
    return errno != ERANGE || (number != 0 && !std::isinf(number));
#endif
}

// The magnitude of the decimal digits, correctly rounded to double. Beyond the double
// range it is flagged; below it, it is zero.
DoubleValue decimalMagnitude(const NumberField& field) {
    if (field.digits.empty()) return {};
    const std::string text = field.digits + 'e' + std::to_string(field.scale);
    DoubleValue value;
    if (!parseDouble(text, value.number)) {
        const int leadingPlace = static_cast<int>(field.digits.size()) - 1 + field.scale;
        value = leadingPlace > 0 ? DoubleValue{0, true} : DoubleValue{};
    }
    return value;
}

// The value of the field in double precision, before the suffix check.
DoubleValue fieldValue(const NumberField& field) {
    DoubleValue value =
        field.radixValue ? DoubleValue{static_cast<double>(*field.radixValue)} : decimalMagnitude(field);
    if (field.negative) value.number = -value.number;
    return value;
}

// "%" wants an integer from -32768 to 32767 written without point and exponent; "&"
// wants one written without point and exponent. Raises Type mismatch otherwise.
void checkSuffix(const NumberField& field, const DoubleValue& value, SourceLocation where) {
    if (field.suffix != '%' && field.suffix != '&') return;
    const bool integerForm = !field.hasPoint && !field.hasExponent;
    const bool shortRange = !value.beyondDoubleRange && value.number >= -32768.0 && value.number <= 32767.0;
    if (!integerForm || (field.suffix == '%' && !shortRange)) {
        raiseRuntimeError(ErrorNumber::TypeMismatch, where);
    }
}

// Rounds the double value to the nearest Single; Overflow beyond either range.
Single roundToSingle(const DoubleValue& value, SourceLocation where) {
    if (value.beyondDoubleRange || std::fabs(value.number) >= singleOverflowThreshold) {
        raiseRuntimeError(ErrorNumber::Overflow, where);
    }
    return replySingle(value.number);
}

// Forgets the exception flags that the conversion raised, on every way out of it.
struct ArithmeticFaultReset {
    ArithmeticFaultReset() = default;
    ArithmeticFaultReset(const ArithmeticFaultReset&) = delete;
    ArithmeticFaultReset& operator=(const ArithmeticFaultReset&) = delete;
    ~ArithmeticFaultReset() { resetArithmeticFaults(); }
};

// The powers of ten that a double holds exactly.
constexpr std::array<double, 23> exactPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

// A plain reply's value is an integer below 10^15 over a power of ten up to 10^15,
// both exact in a double, so their one correctly rounded quotient is the double that
// the general conversion makes of the same digits.
bool plainDecimalReply(std::string_view reply, double& value) {
    const char* next = reply.data();
    const char* const end = next + reply.size();
    const bool negative = next != end && *next == '-';
    if (next != end && (*next == '-' || *next == '+')) ++next;
    // 15 digits and a point at most; fewer than 17 digits also keep the sum in 64 bits.
    constexpr std::ptrdiff_t mostDigits = 15;
    if (end - next > mostDigits + 1) return false;
    std::uint64_t digits = 0;
    const char* point = nullptr;
    for (const char* at = next; at != end; ++at) {
        const unsigned digit = static_cast<unsigned char>(*at) - unsigned{'0'};
        if (digit < 10) {
            digits = digits * 10 + digit;
        } else if (*at == '.' && point == nullptr) {
            point = at;
        } else {
            return false;
        }
    }
    const std::ptrdiff_t count = (end - next) - (point != nullptr ? 1 : 0);
    if (count == 0 || count > mostDigits) return false;
    const std::ptrdiff_t places = point != nullptr ? end - point - 1 : 0;
    const double magnitude = static_cast<double>(digits) / exactPowersOfTen[static_cast<std::size_t>(places)];
    value = negative ? -magnitude : magnitude;
    return true;
}

std::optional<Single> convertNumberReplyGenerally(std::string_view reply, SourceLocation where) {
    const ArithmeticFaultReset resetFaults;
    const auto field = scanNumberField(reply);
    if (!field) return std::nullopt;
    const DoubleValue value = fieldValue(*field);
    checkSuffix(*field, value, where);
    return roundToSingle(value, where);
}

std::optional<std::string> convertTextReply(std::string_view reply) {
    const auto start = reply.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::string();
    reply.remove_prefix(start);
    if (reply.front() == '"') {
        reply.remove_prefix(1);
        const auto closing = reply.find('"');
        if (closing == std::string_view::npos) return std::string(reply);
        if (reply.find_first_not_of(' ', closing + 1) != std::string_view::npos) return std::nullopt;
        return std::string(reply.substr(0, closing));
    }
    if (reply.find(',') != std::string_view::npos) return std::nullopt;
    return std::string(reply.substr(0, reply.find_last_not_of(' ') + 1));
}

}  // namespace rectifier
