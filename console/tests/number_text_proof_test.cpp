// formatSingle, both its integer digits and its general path, against a reference
// made here from the exact decimal value of each Single, computed from its bits.

#include "console/number_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "testing/proof_mode.hpp"
#include "testing/single_bits.hpp"

namespace rectifier {
namespace {

using test_support::bitsOf;

// --- The reference ---------------------------------------------------------------

constexpr int shownDigits = 7;

// The exact decimal value of a positive finite Single: its significant digits (no
// leading zero) and the power of ten of the first one.
struct ExactDecimal {
    std::string digits;
    int firstPower = 0;
};

// `number` (base 10^9 limbs, least significant first) times factor^count, in steps of
// one chunk of factors that keeps every product within 64 bits.
void multiplyByPower(std::vector<std::uint64_t>& number, std::uint64_t factor, int count) {
    constexpr std::uint64_t limbBase = 1'000'000'000;
    while (count > 0) {
        std::uint64_t chunk = 1;
        for (; count > 0 && chunk * factor < limbBase; --count) chunk *= factor;
        std::uint64_t carry = 0;
        for (std::uint64_t& limb : number) {
            const std::uint64_t product = limb * chunk + carry;
            limb = product % limbBase;
            carry = product / limbBase;
        }
        if (carry != 0) number.push_back(carry);
    }
}

// A Single is m × 2^e with an integer m below 2^24. For e ≥ 0 its digits are those of
// the integer m × 2^e; for e < 0 those of m × 5^-e, the point -e places from the right.
ExactDecimal exactDecimalOf(Single magnitude) {
    const std::uint32_t bits = bitsOf(magnitude);
    const int biasedExponent = static_cast<int>(bits >> 23);
    const std::uint32_t fraction = bits & 0x7FFFFF;
    const std::uint64_t significand = biasedExponent == 0 ? fraction : fraction | 0x800000;
    const int exponent = biasedExponent == 0 ? -149 : biasedExponent - 150;
    std::vector<std::uint64_t> number{significand};
    multiplyByPower(number, exponent >= 0 ? 2 : 5, exponent >= 0 ? exponent : -exponent);
    std::string digits = std::to_string(number.back());
    for (auto limb = number.rbegin() + 1; limb != number.rend(); ++limb) {
        const std::string part = std::to_string(*limb);
        digits.append(9 - part.size(), '0').append(part);
    }
    const int pointShift = exponent < 0 ? -exponent : 0;
    return {digits, static_cast<int>(digits.size()) - 1 - pointShift};
}

// The exact value rounded to seven significant digits, halves away from zero (an
// eighth digit of 5 or more rounds up), trailing zeros removed; a carry out of the
// first digit gives "1" a decade higher.
ExactDecimal roundedToShownDigits(ExactDecimal exact) {
    std::string& digits = exact.digits;
    digits.resize(std::max<std::size_t>(digits.size(), shownDigits + 1), '0');
    const bool roundUp = digits[shownDigits] >= '5';
    digits.resize(shownDigits);
    int at = shownDigits - 1;
    for (; roundUp && at >= 0 && digits[at] == '9'; --at) digits[at] = '0';
    if (roundUp && at < 0) {
        digits.insert(digits.begin(), '1');
        ++exact.firstPower;
    } else if (roundUp) {
        ++digits[at];
    }
    digits.erase(digits.find_last_not_of('0') + 1);
    return exact;
}

// Fixed point: the digits with the point after the one of power 0, zeros filled in
// where the digits do not reach it; no "0" before a leading point, no trailing point.
std::string fixedBody(const ExactDecimal& number) {
    const std::string& digits = number.digits;
    if (number.firstPower < 0) return "." + std::string(-number.firstPower - 1, '0') + digits;
    const auto wholeDigits = static_cast<std::size_t>(number.firstPower) + 1;
    if (digits.size() <= wholeDigits) return digits + std::string(wholeDigits - digits.size(), '0');
    return digits.substr(0, wholeDigits) + "." + digits.substr(wholeDigits);
}

// Exponent form: d[.ddd]E±xx, the exponent in at least two digits.
std::string exponentBody(const ExactDecimal& number) {
    std::string body = number.digits.substr(0, 1);
    if (number.digits.size() > 1) body += "." + number.digits.substr(1);
    const int exponent = number.firstPower;
    const std::string magnitude = std::to_string(exponent < 0 ? -exponent : exponent);
    return body + (exponent < 0 ? "E-" : "E+") + std::string(magnitude.size() < 2 ? 1 : 0, '0') + magnitude;
}

// The text of a value: its sign or a blank, then fixed point where the rounded digits
// lie within seven places either side of the point, else the exponent form.
std::string referenceFormatSingle(Single value) {
    if (value == 0) return " 0";
    const ExactDecimal number = roundedToShownDigits(exactDecimalOf(std::fabs(value)));
    const int lastPower = number.firstPower + 1 - static_cast<int>(number.digits.size());
    const bool exponentForm = lastPower < -shownDigits || number.firstPower >= shownDigits;
    std::string text(1, std::signbit(value) ? '-' : ' ');
    return text.append(exponentForm ? exponentBody(number) : fixedBody(number));
}

// --- The proofs ------------------------------------------------------------------

using test_support::longProofs;

// Compares both ways of making the text with the reference for every `stride`-th bit
// pattern from `first` to `last` (NaN and infinity skipped); the mismatches.
int mismatchesOver(std::uint64_t first, std::uint64_t last, std::uint64_t stride) {
    int mismatches = 0;
    for (std::uint64_t bits = first; bits <= last; bits += stride) {
        const auto value = std::bit_cast<Single>(static_cast<std::uint32_t>(bits));
        if (!std::isfinite(value)) continue;
        const std::string expected = referenceFormatSingle(value);
        const std::string fast = formatSingle(value);
        const std::string general = formatSingleGenerally(value);
        if ((fast != expected || general != expected) && ++mismatches <= 10) {
            ADD_FAILURE() << "bits " << bits << ": " << expected << " / " << fast << " / " << general;
        }
    }
    return mismatches;
}

// The same over a range split among the proof's threads.
int mismatchesInParallel(std::uint64_t first, std::uint64_t last, std::uint64_t stride) {
    return test_support::sumOverProofThreads(
        [=](int part, int parts) { return mismatchesOver(first + part * stride, last, parts * stride); });
}

// The binades of the printed quantities, 2^-4 (currents of tenths of an ampere) to
// 2^14 (capacitances of thousands of microfarads), both signs: every pattern in the
// long proof.
TEST(NumberTextProof, BinadesOfThePrintedMagnitudes) {
    const std::uint64_t stride = longProofs() ? 1 : 997;
    for (const Single sign : {1.0f, -1.0f}) {
        const std::uint64_t low = bitsOf(sign * 0x1p-4f);
        const std::uint64_t high = bitsOf(sign * 0x1p14f) - 1;
        EXPECT_EQ(mismatchesInParallel(low, high, stride), 0) << "sign " << sign;
    }
}

// Around every power of ten and five times one, where the digit count, the carry
// of seven nines and the choice of form change: the patterns next to each.
TEST(NumberTextProof, AroundEveryPowerOfTenAndFiveTimesOne) {
    const std::uint64_t reach = longProofs() ? 65536 : 1024;
    for (int power = -45; power <= 38; ++power) {
        for (const double factor : {1.0, 5.0}) {
            const auto boundary = static_cast<Single>(factor * std::pow(10.0, power));
            if (boundary == 0 || !std::isfinite(boundary)) continue;
            const std::uint64_t centre = bitsOf(boundary);
            const std::uint64_t low = centre > reach ? centre - reach : 0;
            EXPECT_EQ(mismatchesOver(low, std::min<std::uint64_t>(centre + reach, 0x7F7FFFFF), 1), 0)
                << factor << "E" << power;
        }
    }
}

// A sweep of all 2^32 patterns, both signs, denormals and the largest values.
TEST(NumberTextProof, SweepOfAllBitPatterns) {
    const std::uint64_t stride = longProofs() ? 257 : 65521;
    EXPECT_EQ(mismatchesInParallel(0, 0xFFFFFFFF, stride), 0);
}

}  // namespace
}  // namespace rectifier
