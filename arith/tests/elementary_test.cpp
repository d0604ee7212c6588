// The elementary functions against binary128 references (libquadmath's __float128
// functions on x86, the C library's long double ones where long double is binary128;
// good to about 2^-112, far below an ulp of Extended): each result must be within
// one unit in the last place of Extended over the arguments the formulas use: angles
// from 0 to 2.3 radians, and x to the power 0.25 for positive x over a wide range of
// magnitudes.
//
// The same comparison showed that the C library's cosl (about 1.1 ulp near pi/2) and
// tanl (up to 1.7 ulp above 1 radian) miss that bound; sine, cosine and tangent are
// therefore our own (arith/trigonometry.hpp), and so is power (arith/power.hpp), which
// must give the same bits in the software Extended.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "arith/numeric.hpp"

#if LDBL_MANT_DIG >= 113
// long double is binary128 itself (arm64): the C library's long double functions.
namespace rectifier {
namespace {
using Quad = long double;
Quad sinq(Quad x) { return std::sin(x); }
Quad cosq(Quad x) { return std::cos(x); }
Quad tanq(Quad x) { return std::tan(x); }
Quad powq(Quad x, Quad y) { return std::pow(x, y); }
int ilogbq(Quad x) { return std::ilogb(x); }
Quad scalbnq(Quad x, int n) { return std::scalbn(x, n); }
}  // namespace
}  // namespace rectifier
#else
// libquadmath's functions, declared here rather than through <quadmath.h>, which
// only g++ finds.
extern "C" {
__float128 sinq(__float128);
__float128 cosq(__float128);
__float128 tanq(__float128);
__float128 powq(__float128, __float128);
int ilogbq(__float128);
__float128 scalbnq(__float128, int);
}
namespace rectifier {
namespace {
using Quad = __float128;
}  // namespace
}  // namespace rectifier
#endif

namespace rectifier {
namespace {

using Format = ExtendedFormat<Extended>;

// Exact: long double has at least the 64 significand bits wherever these tests run.
Quad toQuad(Extended x) { return static_cast<Quad>(static_cast<long double>(x)); }

// |got - reference| in units of the last place of an Extended of reference's binade.
double ulpError(Extended got, Quad reference) {
    const Quad magnitude = reference < 0 ? -reference : reference;
    const int exponent = ilogbq(magnitude);
    const Quad difference = toQuad(got) - reference;
    const Quad ulp = scalbnq(1, exponent - 63);
    return static_cast<double>((difference < 0 ? -difference : difference) / ulp);
}

// A random Extended in [2^exponent, 2^(exponent+1)) with all 64 significand bits random
// (as many as a denormal keeps below 2^-16382).
Extended randomInBinade(std::mt19937_64& random, int exponent) {
    const std::uint64_t significand = random() | (std::uint64_t{1} << 63);
    return Format::scaled(Format::fromParts(false, significand, -63), exponent);
}

Extended powerOfTwo(int exponent) { return Format::fromParts(false, std::uint64_t{1} << 63, exponent - 63); }

// The angles of the formulas: random Extended ones from 0 to 2.3 radians, the Single
// angles the solver can produce (d × 3.14159 ÷ 180 on a fine grid of d) and their
// doubles (cos 2θ, sin 2θ of the RMS-current coefficient), and small ones near the series' cut-over.
std::vector<Extended> anglesOfTheFormulas() {
    std::mt19937_64 random(20240601);
    std::vector<Extended> angles;
    for (int i = 0; i < 3000; ++i) {
        angles.push_back(Extended{2.3L} * Format::scaled(randomInBinade(random, 0), -1));
    }
    for (int k = 1; k <= 4096; k += 3) {
        const Single degrees = checkedSingle(Extended{64} * k / 4096);
        const Single radians = checkedSingle((Extended{degrees} * 3.14159f) / 180);
        angles.push_back(radians);
        angles.push_back(2 * Extended{radians});
    }
    for (int exponent = -40; exponent <= -20; ++exponent) {
        for (int i = 0; i < 20; ++i) {
            angles.push_back(randomInBinade(random, exponent));
        }
    }
    angles.push_back(0x1.921fb54442d18469p0L);  // the Extended nearest to pi/2
    return angles;
}

double worstError(const std::function<Extended(Extended)>& function, Quad (*reference)(Quad),
                  const std::vector<Extended>& arguments) {
    double worst = 0;
    for (const Extended x : arguments) {
        const double error = ulpError(function(x), reference(toQuad(x)));
        EXPECT_LT(error, 1.0) << "argument " << static_cast<double>(toQuad(x));
        worst = std::max(worst, error);
    }
    return worst;
}

// Each test starts from the model's environment, with no flag left up by another test:
// the elementary functions check the flags as they go and would report it.
class ElementaryTest : public ::testing::Test {
protected:
    void SetUp() override { resetArithmeticFaults(); }
};

TEST_F(ElementaryTest, SineIsWithinOneUlp) {
    const double worst = worstError(sine, sinq, anglesOfTheFormulas());
    RecordProperty("worst_ulp", std::to_string(worst));
    EXPECT_LT(worst, 1.0);
}

TEST_F(ElementaryTest, CosineIsWithinOneUlp) {
    const double worst = worstError(cosine, cosq, anglesOfTheFormulas());
    RecordProperty("worst_ulp", std::to_string(worst));
    EXPECT_LT(worst, 1.0);
}

TEST_F(ElementaryTest, TangentIsWithinOneUlp) {
    const double worst = worstError(tangent, tanq, anglesOfTheFormulas());
    RecordProperty("worst_ulp", std::to_string(worst));
    EXPECT_LT(worst, 1.0);
}

// Huge angles, which no formula passes, from 2^24 radians to the largest Extended: the
// reduction by π/2 keeps every bit.
TEST_F(ElementaryTest, TrigonometryOfHugeAnglesIsWithinOneUlp) {
    std::mt19937_64 random(20261222);
    std::vector<Extended> angles;
    for (int i = 0; i < 3000; ++i) {
        const Extended x = randomInBinade(random, 24 + static_cast<int>(random() % 16360));
        angles.push_back(i % 2 == 0 ? x : -x);
    }
    angles.push_back(Format::fromParts(false, ~std::uint64_t{0}, 16383 - 63));
    angles.push_back(powerOfTwo(24));
    EXPECT_LT(worstError(sine, sinq, angles), 1.0);
    EXPECT_LT(worstError(cosine, cosq, angles), 1.0);
    EXPECT_LT(worstError(tangent, tanq, angles), 1.0);
}

TEST_F(ElementaryTest, TrigonometryOfNegativeAnglesIsSymmetric) {
    for (const Extended x : anglesOfTheFormulas()) {
        ASSERT_EQ(sine(-x), -sine(x));
        ASSERT_EQ(cosine(-x), cosine(x));
        ASSERT_EQ(tangent(-x), -tangent(x));
    }
}

// Bases from 2^-300 to 2^300 (the winding resistance's fourth root takes bases between
// about 1E-76 and 1E92 for Single inputs), exact powers of two among them, and a few
// from the whole Extended range, denormals included.
std::vector<Extended> basesOfPowers(int count) {
    std::mt19937_64 random(19890417);
    std::vector<Extended> bases;
    for (int i = 0; i < count; ++i) {
        const int exponent = static_cast<int>(random() % 601) - 300;
        bases.push_back(i % 10 == 0 ? powerOfTwo(exponent) : randomInBinade(random, exponent));
    }
    for (int i = 0; i < count / 10; ++i) {
        bases.push_back(randomInBinade(random, static_cast<int>(random() % 32828) - 16445));
    }
    return bases;
}

TEST_F(ElementaryTest, PowersAreWithinOneUlp) {
    const Single exponents[] = {0.25f, 0.5f, 1.5f, 3, -1, -0.25f, 2.75f};
    for (const Single y : exponents) {
        double worst = 0;
        for (const Extended x : basesOfPowers(2000)) {
            const Quad reference = powq(toQuad(x), Quad{y});
            if (ilogbq(reference) > 16383 || ilogbq(reference) < -16382) {
                continue;  // beyond the normal range: overflow or a denormal
            }
            const double error = ulpError(power(x, y), reference);
            EXPECT_LT(error, 1.0) << "base " << static_cast<double>(toQuad(x)) << " exponent " << y;
            worst = std::max(worst, error);
        }
        RecordProperty("worst_ulp_" + std::to_string(y), std::to_string(worst));
    }
}

#ifdef RECTIFIER_HAVE_X87_EXTENDED
// The fourth root replaced the C library's powl: wherever the two differ, the new
// result is the nearer one to the exact root, so no printed digit got worse.
TEST_F(ElementaryTest, FourthRootIsNeverFartherThanPowl) {
    const std::vector<Extended> bases = basesOfPowers(100000);
    int differences = 0;
    for (const Extended x : bases) {
        const long double ours = static_cast<long double>(power(x, 0.25f));
        const long double powl = std::pow(static_cast<long double>(x), 0.25L);
        if (ours != powl) {
            ++differences;
            const Quad reference = powq(toQuad(x), Quad{0.25});
            EXPECT_LT(ulpError(ours, reference), ulpError(powl, reference))
                << "base " << static_cast<double>(toQuad(x));
        }
    }
    RecordProperty("differences_from_powl", std::to_string(differences));
}
#endif

}  // namespace
}  // namespace rectifier
