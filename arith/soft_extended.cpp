#include "arith/soft_extended.hpp"

#include <cmath>
#include <utility>

// Each operation takes its operands apart into sign, unbounded exponent and a
// normalised 64-bit significand, forms the exact result (or the leading bits and a
// sticky bit that says whether anything nonzero lies below them) in 128 bits, and
// rounds that once. The special operands (zeros, infinities, NaNs) are settled first,
// with the results and flags of the x87 unit: a NaN operand comes back quiet, an
// invalid operation gives the x87 "indefinite" NaN.

namespace rectifier {

namespace {

__extension__ typedef unsigned __int128 Bits128;

thread_local unsigned raisedFlags = 0;

constexpr int bias = SoftExtended::exponentBias;
constexpr std::uint64_t integerBit = SoftExtended::integerBit;
constexpr std::uint64_t quietBit = std::uint64_t{1} << 62;

void raise(unsigned flag) { raisedFlags |= flag; }

SoftExtended infinity(bool negative) {
    return SoftExtended::fromFields(negative, SoftExtended::maximumBiasedExponent, integerBit);
}

SoftExtended zero(bool negative) { return SoftExtended::fromFields(negative, 0, 0); }

SoftExtended invalidResult() {
    raise(flagInvalid);
    return SoftExtended::fromFields(true, SoftExtended::maximumBiasedExponent, integerBit | quietBit);
}

SoftExtended quieted(SoftExtended nan) {
    return SoftExtended::fromFields(nan.negative(), nan.biasedExponent(), nan.significand() | quietBit);
}

// Of two operands at least one of which is a NaN: the x87 result, the NaN with the
// larger significand (the first one on a tie), made quiet.
SoftExtended propagatedNaN(SoftExtended a, SoftExtended b) {
    if (!a.isNaN()) {
        return quieted(b);
    }
    if (!b.isNaN()) {
        return quieted(a);
    }
    return quieted((b.significand() | quietBit) > (a.significand() | quietBit) ? b : a);
}

bool isInfinite(SoftExtended x) { return !x.isFinite() && !x.isNaN(); }
bool isZero(SoftExtended x) { return x.significand() == 0 && x.biasedExponent() == 0; }

// A finite nonzero operand taken apart: value = significand × 2^(exponent - bias - 63)
// with the integer bit set (denormals are normalised, their exponent runs below 1).
struct Unpacked {
    bool negative = false;
    int exponent = 0;
    std::uint64_t significand = 0;
};

Unpacked unpack(SoftExtended x) {
    Unpacked u{x.negative(), x.biasedExponent(), x.significand()};
    if (u.exponent == 0) {
        u.exponent = 1;  // denormals have the scale of the smallest normal exponent
    }
    const int leadingZeros = std::countl_zero(u.significand);
    u.significand <<= leadingZeros;
    u.exponent -= leadingZeros;
    return u;
}

// x shifted right by `count` bits, with every bit shifted out ORed into bit 0.
Bits128 shiftRightSticky(Bits128 x, int count) {
    if (count <= 0) {
        return x;
    }
    if (count >= 128) {
        return x != 0 ? 1 : 0;
    }
    return (x >> count) | ((x << (128 - count)) != 0 ? 1 : 0);
}

// Rounds value = bits × 2^(exponent - bias - 127) to the format, ties to even. `bits`
// has bit 127 set (or is zero); bits below the rounding point beyond the sticky bit
// need not be exact. Denormal results are rounded at the denormal scale, results
// beyond the range are infinities with the overflow flag.
SoftExtended roundAndPack(bool negative, int exponent, Bits128 bits) {
    if (bits == 0) {
        return zero(negative);
    }
    const bool denormal = exponent <= 0;
    if (denormal) {
        bits = shiftRightSticky(bits, 1 - exponent);
        exponent = 1;
    }
    auto kept = static_cast<std::uint64_t>(bits >> 64);
    const auto dropped = static_cast<std::uint64_t>(bits);
    constexpr std::uint64_t half = integerBit;
    if (dropped > half || (dropped == half && (kept & 1) != 0)) {
        ++kept;
        if (kept == 0) {  // carried out of the significand: the next binade
            kept = integerBit;
            ++exponent;
        }
    }
    if (denormal && (kept & integerBit) == 0) {
        exponent = 0;  // still denormal after rounding
    }
    if (exponent >= SoftExtended::maximumBiasedExponent) {
        raise(flagOverflow);
        return infinity(negative);
    }
    return SoftExtended::fromFields(negative, static_cast<std::uint16_t>(exponent), kept);
}

// The sum of finite nonzero operands with the signs given.
SoftExtended addFinite(Unpacked a, Unpacked b) {
    if (a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand)) {
        std::swap(a, b);
    }
    // The larger magnitude's significand at bits 126..63: one bit of headroom for a
    // carry, 63 guard bits below for the aligned smaller one.
    const Bits128 larger = static_cast<Bits128>(a.significand) << 63;
    const Bits128 smaller = shiftRightSticky(static_cast<Bits128>(b.significand) << 63, a.exponent - b.exponent);
    const Bits128 sum = a.negative == b.negative ? larger + smaller : larger - smaller;
    if (sum == 0) {
        return zero(false);  // an exact cancellation is +0 when rounding to nearest
    }
    const int leadingZeros = std::countl_zero(static_cast<std::uint64_t>(sum >> 64)) +
                             ((sum >> 64) == 0 ? std::countl_zero(static_cast<std::uint64_t>(sum)) : 0);
    return roundAndPack(a.negative, a.exponent + 1 - leadingZeros, sum << leadingZeros);
}

SoftExtended add(SoftExtended a, SoftExtended b) {
    if (a.isNaN() || b.isNaN()) {
        return propagatedNaN(a, b);
    }
    if (isInfinite(a) || isInfinite(b)) {
        if (isInfinite(a) && isInfinite(b) && a.negative() != b.negative()) {
            return invalidResult();
        }
        return isInfinite(a) ? a : b;
    }
    if (isZero(a) || isZero(b)) {
        if (isZero(a) && isZero(b)) {
            return zero(a.negative() && b.negative());
        }
        return isZero(a) ? b : a;
    }
    return addFinite(unpack(a), unpack(b));
}

// 2r compared with the divisor d (r < d): the bits below a quotient's last place,
// as a rounding step reads them (more than half, exactly half, less, none).
std::uint64_t roundingBits(std::uint64_t remainder, std::uint64_t divisor) {
    if (remainder == 0) {
        return 0;
    }
    const Bits128 twice = static_cast<Bits128>(remainder) << 1;
    if (twice == divisor) {
        return integerBit;
    }
    return twice > divisor ? integerBit | 1 : 1;
}

}  // namespace

SoftExtended operator+(SoftExtended a, SoftExtended b) { return add(a, b); }

SoftExtended operator-(SoftExtended a, SoftExtended b) {
    // a - b is a + (-b) in every case but a NaN b, which comes back with its own sign.
    return b.isNaN() ? add(a, b) : add(a, -b);
}

SoftExtended operator*(SoftExtended a, SoftExtended b) {
    if (a.isNaN() || b.isNaN()) {
        return propagatedNaN(a, b);
    }
    const bool negative = a.negative() != b.negative();
    if (isInfinite(a) || isInfinite(b)) {
        if (isZero(a) || isZero(b)) {
            return invalidResult();
        }
        return infinity(negative);
    }
    if (isZero(a) || isZero(b)) {
        return zero(negative);
    }
    const Unpacked x = unpack(a);
    const Unpacked y = unpack(b);
    Bits128 product = static_cast<Bits128>(x.significand) * y.significand;
    int exponent = x.exponent + y.exponent - bias + 1;
    if ((product >> 127) == 0) {
        product <<= 1;
        --exponent;
    }
    return roundAndPack(negative, exponent, product);
}

SoftExtended operator/(SoftExtended a, SoftExtended b) {
    if (a.isNaN() || b.isNaN()) {
        return propagatedNaN(a, b);
    }
    const bool negative = a.negative() != b.negative();
    if (isInfinite(a)) {
        return isInfinite(b) ? invalidResult() : infinity(negative);
    }
    if (isInfinite(b)) {
        return zero(negative);
    }
    if (isZero(b)) {
        if (isZero(a)) {
            return invalidResult();
        }
        raise(flagDivisionByZero);
        return infinity(negative);
    }
    if (isZero(a)) {
        return zero(negative);
    }
    const Unpacked x = unpack(a);
    const Unpacked y = unpack(b);
    // The dividend shifted so that the quotient has exactly 64 bits.
    const bool smaller = x.significand < y.significand;
    const Bits128 dividend = static_cast<Bits128>(x.significand) << (smaller ? 64 : 63);
    const auto quotient = static_cast<std::uint64_t>(dividend / y.significand);
    const auto remainder = static_cast<std::uint64_t>(dividend % y.significand);
    const Bits128 bits = (static_cast<Bits128>(quotient) << 64) | roundingBits(remainder, y.significand);
    return roundAndPack(negative, x.exponent - y.exponent + bias - (smaller ? 1 : 0), bits);
}

std::partial_ordering operator<=>(SoftExtended a, SoftExtended b) {
    if (a.isNaN() || b.isNaN()) {
        return std::partial_ordering::unordered;
    }
    if (isZero(a) && isZero(b)) {
        return std::partial_ordering::equivalent;
    }
    if (a.negative() != b.negative()) {
        return a.negative() ? std::partial_ordering::less : std::partial_ordering::greater;
    }
    // Same sign: the fields order the magnitudes (a denormal's exponent field is 0).
    const auto magnitude = [](SoftExtended x) {
        return (static_cast<Bits128>(x.biasedExponent()) << 64) | x.significand();
    };
    const std::partial_ordering order = magnitude(a) <=> magnitude(b);
    return a.negative() ? 0 <=> order : order;
}

namespace {

// The largest integer whose square is at most n (n below 2^128, at least 2^126).
std::uint64_t integerSquareRoot(Bits128 n) {
    // A double estimate has 53 good bits; one Newton step gives more than 64, and the
    // last unit is settled exactly.
    auto estimate = static_cast<Bits128>(std::sqrt(static_cast<double>(n)));
    estimate = (estimate + n / estimate) / 2;
    constexpr Bits128 largest = ~std::uint64_t{0};
    std::uint64_t root = estimate > largest ? ~std::uint64_t{0} : static_cast<std::uint64_t>(estimate);
    while (static_cast<Bits128>(root) * root > n) {
        --root;
    }
    while (root != ~std::uint64_t{0} && static_cast<Bits128>(root + 1) * (root + 1) <= n) {
        ++root;
    }
    return root;
}

}  // namespace

SoftExtended squareRootOf(SoftExtended x) {
    if (x.isNaN()) {
        return quieted(x);
    }
    if (isZero(x)) {
        return x;  // the root of -0 is -0
    }
    if (x.negative()) {
        return invalidResult();
    }
    if (isInfinite(x)) {
        return x;
    }
    const Unpacked u = unpack(x);
    // x = n × 2^(2k) with n of 127 or 128 bits: the root is √n × 2^k.
    const int unbiased = u.exponent - bias;
    const int shift = (unbiased % 2 == 0) ? 63 : 64;
    const Bits128 n = static_cast<Bits128>(u.significand) << shift;
    const int halfPower = (unbiased - 63 - shift) / 2;
    const std::uint64_t root = integerSquareRoot(n);
    const Bits128 remainder = n - static_cast<Bits128>(root) * root;
    // √n lies above root + 1/2 exactly when the remainder exceeds root; never on it.
    const std::uint64_t below = remainder == 0 ? 0 : (remainder > root ? integerBit | 1 : 1);
    return roundAndPack(false, bias + 63 + halfPower, (static_cast<Bits128>(root) << 64) | below);
}

namespace {

// Splits a finite x with 1 <= |x| < 2^63 into the integer bits of its magnitude and
// the fraction below them, as a 64-bit fraction (bit 63 is one half).
struct IntegerAndFraction {
    std::uint64_t integer = 0;
    std::uint64_t fraction = 0;
};

IntegerAndFraction splitMagnitude(Unpacked u) {
    const int integerBits = u.exponent - bias + 1;
    return {u.significand >> (64 - integerBits), u.significand << integerBits};
}

SoftExtended fromMagnitude(bool negative, std::uint64_t magnitude) {
    const int leadingZeros = std::countl_zero(magnitude);
    return SoftExtended::fromFields(negative, static_cast<std::uint16_t>(bias + 63 - leadingZeros),
                                    magnitude << leadingZeros);
}

// Zeros and infinities as they are, NaNs made quiet: the results of rounding and scaling
// for them; false for a finite nonzero x.
bool keepsSpecial(SoftExtended x, SoftExtended& result) {
    result = x.isNaN() ? quieted(x) : x;
    return x.isNaN() || !x.isFinite() || isZero(x);
}

// x rounded to an integer by `roundsUp`, which sees the sign, the integer bits and the
// fraction; the special cases shared by floor and nearest.
template <typename RoundsUp>
SoftExtended toInteger(SoftExtended x, RoundsUp roundsUp) {
    SoftExtended special;
    if (keepsSpecial(x, special)) {
        return special;
    }
    const Unpacked u = unpack(x);
    if (u.exponent - bias >= 63) {
        return x;  // no fraction bits
    }
    IntegerAndFraction parts{0, 0};
    if (u.exponent - bias >= 0) {
        parts = splitMagnitude(u);
    } else {
        // Below 1: the fraction stands for "more than half" (or exactly half, at 1/2).
        const bool isHalf = u.exponent - bias == -1 && u.significand == integerBit;
        parts.fraction = u.exponent - bias == -1 ? (isHalf ? integerBit : integerBit | 1) : 1;
    }
    const std::uint64_t magnitude = parts.integer + (roundsUp(u.negative, parts) ? 1 : 0);
    if (magnitude == 0) {
        return zero(u.negative);
    }
    return fromMagnitude(u.negative, magnitude);
}

}  // namespace

SoftExtended floorOf(SoftExtended x) {
    return toInteger(x, [](bool negative, IntegerAndFraction parts) { return negative && parts.fraction != 0; });
}

SoftExtended nearestIntegerOf(SoftExtended x) {
    return toInteger(x, [](bool, IntegerAndFraction parts) {
        return parts.fraction > integerBit || (parts.fraction == integerBit && (parts.integer & 1) != 0);
    });
}

SoftExtended scaledByPowerOfTwo(SoftExtended x, int power) {
    SoftExtended special;
    if (keepsSpecial(x, special)) {
        return special;
    }
    const Unpacked u = unpack(x);
    // Far beyond either end the result is an infinity or zero all the same.
    const int clamped = power > 40000 ? 40000 : (power < -40000 ? -40000 : power);
    return roundAndPack(u.negative, u.exponent + clamped, static_cast<Bits128>(u.significand) << 64);
}

SoftExtended::operator float() const {
    if (isNaN()) {
        const std::uint32_t bits =
            (negative() ? 0x80000000u : 0u) | 0x7FC00000u | static_cast<std::uint32_t>((significand_ << 2) >> 42);
        return __builtin_bit_cast(float, bits);
    }
    const std::uint32_t sign = negative() ? 0x80000000u : 0u;
    if (!isFinite()) {
        return __builtin_bit_cast(float, sign | 0x7F800000u);
    }
    if (isZero(*this)) {
        return __builtin_bit_cast(float, sign);
    }
    const Unpacked u = unpack(*this);
    const int unbiased = u.exponent - bias;
    // Keep 24 bits, fewer for a denormal Single (below 2^-126), then round.
    const int dropped = 40 + (unbiased < -126 ? -126 - unbiased : 0);
    const Bits128 shifted = shiftRightSticky(static_cast<Bits128>(u.significand) << 64, dropped);
    auto kept = static_cast<std::uint64_t>(shifted >> 64);
    const auto rest = static_cast<std::uint64_t>(shifted);
    if (rest > integerBit || (rest == integerBit && (kept & 1) != 0)) {
        ++kept;
    }
    if (unbiased < -126) {
        // A denormal Single, or the smallest normal one after rounding up: the
        // significand lands on the exponent field by itself.
        return __builtin_bit_cast(float, sign | static_cast<std::uint32_t>(kept));
    }
    int exponent = unbiased;
    if (kept == (std::uint64_t{1} << 24)) {
        kept >>= 1;
        ++exponent;
    }
    if (exponent > 127) {
        raise(flagOverflow);
        return __builtin_bit_cast(float, sign | 0x7F800000u);
    }
    return __builtin_bit_cast(float, sign | static_cast<std::uint32_t>(exponent + 127) << 23 |
                                         (static_cast<std::uint32_t>(kept) & 0x7FFFFFu));
}

#if LDBL_MANT_DIG >= 64
SoftExtended::SoftExtended(long double value) {
    if (std::isnan(value)) {
        *this = fromFields(std::signbit(value), maximumBiasedExponent, integerBit | quietBit);
        return;
    }
    if (std::isinf(value) || value == 0) {
        *this = std::isinf(value) ? infinity(std::signbit(value)) : zero(std::signbit(value));
        return;
    }
    // |value| = m × 2^e with m in [1/2, 1): the first 64 bits of m, the rest as sticky.
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(value), &exponent);
    const long double scaled = std::ldexp(fraction, 64);
    const long double leading = std::floor(scaled);
    const auto significand = static_cast<std::uint64_t>(leading);
    const long double rest = scaled - leading;  // exact: both in the same binade
    const std::uint64_t below = rest == 0 ? 0 : (rest > 0.5L ? integerBit | 1 : (rest == 0.5L ? integerBit : 1));
    *this = roundAndPack(std::signbit(value), exponent - 1 + bias, (static_cast<Bits128>(significand) << 64) | below);
}

SoftExtended::operator long double() const {
    if (isNaN()) {
        return negative() ? -NAN : NAN;
    }
    if (!isFinite()) {
        return negative() ? -HUGE_VALL : HUGE_VALL;
    }
    const int exponent = (biasedExponent() == 0 ? 1 : biasedExponent()) - bias - 63;
    const long double magnitude = std::ldexp(static_cast<long double>(significand_), exponent);
    return negative() ? -magnitude : magnitude;
}

#endif

unsigned softExtendedFlags() { return raisedFlags; }

void clearSoftExtendedFlags() { raisedFlags = 0; }

}  // namespace rectifier
