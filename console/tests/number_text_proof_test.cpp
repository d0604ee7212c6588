// formatSingle's integer digits against the C library's, which stay here as the
// reference: the number text as it was made before the integer digits.

#include "console/number_text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "testing/proof_mode.hpp"
#include "testing/single_bits.hpp"

namespace rectifier {
namespace {

// --- The reference ---------------------------------------------------------------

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

// The digits of `magnitude` rounded to seven significant ones, trailing zeros removed.
RoundedDigits roundedDigits(Single magnitude) {
    std::string digits;
    int firstPower = 0;
    exactLeadingDigits(magnitude, digits, firstPower);
    roundToShownDigits(digits, firstPower);
    digits.erase(digits.find_last_not_of('0') + 1);
    return {digits, firstPower + 1};
}

// Fixed-point body: no leading "0" before the point, no trailing point.
std::string fixedBody(const RoundedDigits& number) {
    const int count = static_cast<int>(number.digits.size());
    const int p = number.pointPosition;
    std::string body;
    if (p <= 0) {
        body.append(1, '.').append(static_cast<std::size_t>(-p), '0').append(number.digits);
    } else if (p >= count) {
        body.append(number.digits).append(static_cast<std::size_t>(p - count), '0');
    } else {
        body.append(number.digits, 0, static_cast<std::size_t>(p))
            .append(1, '.')
            .append(number.digits, static_cast<std::size_t>(p));
    }
    return body;
}

// Exponent body: d[.ddd]E±xx with a two-digit exponent.
std::string exponentBody(const RoundedDigits& number) {
    std::string body = number.digits.substr(0, 1);
    if (number.digits.size() > 1) body.append(1, '.').append(number.digits, 1);
    const int exponent = number.pointPosition - 1;
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return body + tail;
}

std::string referenceFormatSingle(Single value) {
    if (value == 0) return " 0";
    const RoundedDigits number = roundedDigits(std::fabs(value));
    const int count = static_cast<int>(number.digits.size());
    const int lastPower = number.pointPosition - count;
    const bool exponentForm = lastPower < -shownDigits || number.pointPosition > shownDigits;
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
    return test_support::sumOverProofThreads([=](int part, int parts) {
        return mismatchesOver(first + part * stride, last, parts * stride);
    });
}

using test_support::bitsOf;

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
