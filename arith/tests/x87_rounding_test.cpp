// The x87 format's floor and nearest integer, computed in its registers, against
// the C library's floorl and nearbyintl: the very bits, the sign of a zero included.

#include "arith/extended_format.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "testing/proof_mode.hpp"

#ifdef RECTIFIER_HAVE_X87_EXTENDED

namespace rectifier {
namespace {

using Format = ExtendedFormat<long double>;

bool sameBits(long double a, long double b) {
    if (std::isnan(a) && std::isnan(b)) return true;
    return std::memcmp(&a, &b, 10) == 0;
}

long double fromFields(bool negative, int exponent, std::uint64_t significand) {
    long double x = 0;
    const auto signAndExponent = static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (exponent + 16383));
    std::memcpy(&x, &significand, sizeof significand);
    std::memcpy(reinterpret_cast<char*>(&x) + sizeof significand, &signAndExponent, sizeof signAndExponent);
    return x;
}

// The result of `function` at x and the fault flags it raised.
template <typename Function>
std::pair<long double, int> withFlags(Function function, long double x) {
    std::feclearexcept(FE_ALL_EXCEPT);
    const long double result = function(x);
    Format::evaluated(result);
    return {result, std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW)};
}

// Counts the x in `values` where either function differs from the library's, in its
// value or in the fault flags it raises.
int mismatchesOver(const std::vector<long double>& values) {
    const auto differ = [](std::pair<long double, int> ours, std::pair<long double, int> library) {
        return !sameBits(ours.first, library.first) || ours.second != library.second;
    };
    const auto libraryFloor = [](long double y) { return std::floor(y); };
    const auto libraryNearest = [](long double y) { return std::nearbyint(y); };
    int mismatches = 0;
    for (const long double x : values) {
        if (differ(withFlags(Format::floor, x), withFlags(libraryFloor, x))) ++mismatches;
        if (differ(withFlags(Format::nearestInteger, x), withFlags(libraryNearest, x))) ++mismatches;
    }
    return mismatches;
}

// Zeros, the ends of the range, ties at every binade where one is possible, the
// largest non-integers and their neighbours, subnormals, infinities and a NaN.
TEST(X87Rounding, EdgesGiveTheLibrarysBits) {
    constexpr long double infinity = std::numeric_limits<long double>::infinity();
    std::vector<long double> values = {0.0L,
                                       0.5L,
                                       1.5L,
                                       2.5L,
                                       0x1p62L + 0.5L,
                                       0x1p63L - 0.5L,
                                       0x1p63L,
                                       0x1p64L,
                                       std::numeric_limits<long double>::max(),
                                       std::numeric_limits<long double>::denorm_min(),
                                       std::numeric_limits<long double>::min(),
                                       infinity,
                                       std::numeric_limits<long double>::quiet_NaN()};
    for (int exponent = -70; exponent <= 70; ++exponent) {
        const long double power = std::ldexp(1.0L, exponent);
        for (const long double offset : {-1.0L, -0.5L, 0.0L, 0.5L, 1.0L}) values.push_back(power + offset);
        values.push_back(std::nextafter(power, 0.0L));
        values.push_back(std::nextafter(power, infinity));
        values.push_back(power * 1.5L);
    }
    const std::size_t positives = values.size();
    for (std::size_t i = 0; i < positives; ++i) values.push_back(-values[i]);
    EXPECT_EQ(mismatchesOver(values), 0);
}

// Random significands at every exponent where either function has work to do, of
// both signs (4 × 10^8 in the long proof).
TEST(X87Rounding, RandomValuesGiveTheLibrarysBits) {
    const long count = test_support::longProofs() ? 50'000'000 : 1'000'000;
    const int mismatches = test_support::sumOverProofThreads([count](int part, int) {
        std::mt19937_64 random(87 + static_cast<unsigned>(part));
        std::vector<long double> values;
        int wrong = 0;
        for (long i = 0; i < count; ++i) {
            const std::uint64_t bits = random();
            const int exponent = static_cast<int>(bits % 72) - 4;
            std::uint64_t significand = random() | (std::uint64_t{1} << 63);
            if (bits & 0x100) significand &= ~std::uint64_t{0} << (bits >> 58);  // short fractions: ties among them
            values.push_back(fromFields((bits & 0x200) != 0, exponent, significand));
            if (values.size() == 1 << 20) {
                wrong += mismatchesOver(values);
                values.clear();
            }
        }
        return wrong + mismatchesOver(values);
    });
    EXPECT_EQ(mismatches, 0);
}

// What the program floors: Single values scaled by the powers of ten of its
// rounding to hundredths, thousandths and tenths of microfarads: every 4099th finite
// positive Single, every 17th in the long proof.
TEST(X87Rounding, ScaledSinglesGiveTheLibrarysBits) {
    const std::uint32_t stride = test_support::longProofs() ? 17 : 4099;
    const int mismatches = test_support::sumOverProofThreads([stride](int part, int parts) {
        std::vector<long double> values;
        int wrong = 0;
        for (std::uint64_t bits = static_cast<std::uint64_t>(part) * stride; bits < 0x7f800000;
             bits += static_cast<std::uint64_t>(parts) * stride) {
            const long double single = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
            for (const long double scale : {100.0L, 1000.0L, 10000000.0L}) values.push_back(single * scale);
            if (values.size() >= 1 << 20) {
                wrong += mismatchesOver(values);
                values.clear();
            }
        }
        return wrong + mismatchesOver(values);
    });
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace rectifier

#endif
