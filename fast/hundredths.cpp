#include "fast/hundredths.hpp"

#include <cmath>
#include <cstdint>

#include "design/load_point.hpp"

namespace rectifier {

namespace {

// floor(x) for a finite x that is a Single times 100: below 2^52 in magnitude by the
// truncation to a 64-bit integer, one less where that moved up; beyond, x is an integer
// already. A zero is itself, with its sign.
double floorOfScaled(double x) {
    if (!(std::fabs(x) < 0x1p52) || x == 0) return x;
    const auto truncated = static_cast<double>(static_cast<std::int64_t>(x));
    return truncated > x ? truncated - 1 : truncated;
}

// The double bits below a Single's 24-bit significand, and the pattern of a midpoint
// between two Singles there.
constexpr std::uint64_t belowSingle = (std::uint64_t{1} << 29) - 1;
constexpr std::uint64_t midpoint = std::uint64_t{1} << 28;
// How near a midpoint the double may come before the plain formula decides.
constexpr std::uint64_t nearMidpoint = 8;

}  // namespace

// v × 100 is exact in a double (24 + 7 bits), and so is its floor n. n × 0.01 lies
// within 2 units in the last place of the double of n ÷ 100 (0.01 within half a unit of
// its own, the product rounded once), and the Extended quotient within 2^-11 of one.
// So where the double lies more than 8 units from a midpoint between two Singles, n ÷
// 100, the Extended quotient and the double all round to the same Single, the one the
// conversion gives; nearer, the plain formula is evaluated. |n| is 0 or at least 1, so
// the quotient is 0 or far above the denormal Singles, and below the largest Single
// plus half its unit.
Single fastInHundredths(Single voltage) {
    const double quotient = floorOfScaled(double{voltage} * 100) * 0.01;
    const auto bits = __builtin_bit_cast(std::uint64_t, quotient);
    const std::uint64_t below = bits & belowSingle;
    const std::uint64_t distance = below > midpoint ? below - midpoint : midpoint - below;
    if (distance > nearMidpoint) return static_cast<Single>(quotient);
    return inHundredthsWith<CheckValuesOnly>(voltage);
}

}  // namespace rectifier
