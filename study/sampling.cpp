#include "study/sampling.hpp"

#include <array>

#include "arith/power.hpp"

namespace rectifier::study {

namespace {

std::uint64_t mixed(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

constexpr std::uint64_t goldenGamma = 0x9e3779b97f4a7c15ULL;

Extended logarithmOf(Extended x) { return elementary::rounded(elementary::logarithm<Extended>(x)); }

// The coefficients of the approximation, in its central part and in its tails: doubles,
// which every Extended type holds exactly.
constexpr std::array<double, 6> a = {-3.969683028665376e+01, 2.209460984245205e+02,  -2.759285104469687e+02,
                                     1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
constexpr std::array<double, 5> b = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                                     6.680131188771972e+01, -1.328068155288572e+01};
constexpr std::array<double, 6> c = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                                     -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
constexpr std::array<double, 4> d = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                                     3.754408661907416e+00};
constexpr double tailBound = 0.02425;

// The lower tail, p below tailBound.
Extended lowerTail(Extended p) {
    const Extended q = squareRoot(-2 * logarithmOf(p));
    const Extended numerator = ((((Extended{c[0]} * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5];
    const Extended denominator = (((Extended{d[0]} * q + d[1]) * q + d[2]) * q + d[3]) * q + 1;
    return numerator / denominator;
}

}  // namespace

std::uint64_t batchCount(std::uint64_t samples) { return samples / batchSize + (samples % batchSize != 0 ? 1 : 0); }

SampleStream::SampleStream(std::uint64_t seed, std::uint64_t batch)
    : state_(mixed(seed ^ mixed(batch * goldenGamma + 1))) {}

std::uint64_t SampleStream::next() {
    state_ += goldenGamma;
    return mixed(state_);
}

Extended SampleStream::uniform() {
    constexpr double bitWeight = 0x1p-53;
    return (Extended(static_cast<long long>(next() >> 11)) + Extended{0.5}) * Extended{bitWeight};
}

Extended normalQuantile(Extended p) {
    if (p < tailBound) return lowerTail(p);
    if (p > 1 - tailBound) return -lowerTail(1 - p);
    const Extended q = p - Extended{0.5};
    const Extended r = q * q;
    const Extended numerator = (((((Extended{a[0]} * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q;
    const Extended denominator = ((((Extended{b[0]} * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1;
    return numerator / denominator;
}

Single drawFrom(const Spread& spread, SampleStream& stream) {
    if (spread.distribution == Distribution::Uniform) {
        return checkedSingle(Extended{spread.low} + stream.uniform() * (Extended{spread.high} - spread.low));
    }
    Extended z = normalQuantile(stream.uniform());
    while (absoluteValue(z) > 3) z = normalQuantile(stream.uniform());
    const Extended end = z < 0 ? Extended{spread.low} : Extended{spread.high};
    return checkedSingle(Extended{spread.centre} + (absoluteValue(z) / 3) * (end - spread.centre));
}

Deviation drawDeviation(const Spreads& spreads, SampleStream& stream) {
    Deviation deviation{};
    for (std::size_t k = 0; k < parameterCount; ++k) deviation[k] = drawFrom(spreads[k], stream);
    return deviation;
}

}  // namespace rectifier::study
