#include "parts/standard_values.hpp"

#include <algorithm>

namespace rectifier::parts {

namespace {

constexpr std::array<int, 3> e3 = {10, 22, 47};
constexpr std::array<int, 6> e6 = {10, 15, 22, 33, 47, 68};
constexpr std::array<int, 12> e12 = {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};

// The decades of tenths × 10ⁿ F from 1 pF (10 × 10⁻¹³) to the tens of farads (n = 0).
constexpr int lowestDecade = -13;
constexpr int highestDecade = 0;

// 10^n for n from 0 to 27, exact in Extended.
Extended powerOfTen(int n) {
    Extended value = 1;
    for (int i = 0; i < n; ++i) value = value * 10;
    return value;
}

Single seriesValue(int tenths, int decade) {
    if (decade >= 0) return checkedSingle(Extended{static_cast<Single>(tenths)} * powerOfTen(decade));
    return checkedSingle(Extended{static_cast<Single>(tenths)} / powerOfTen(-decade));
}

}  // namespace

std::span<const int> decadeTenths(ESeries series) {
    switch (series) {
        case ESeries::E3: return e3;
        case ESeries::E6: return e6;
        case ESeries::E12: break;
    }
    return e12;
}

std::optional<Single> smallestSeriesValue(ESeries series, Single farads) {
    for (int decade = lowestDecade; decade <= highestDecade; ++decade) {
        for (const int tenths : decadeTenths(series)) {
            const Single value = seriesValue(tenths, decade);
            if (farads <= value) return value;
        }
    }
    return std::nullopt;
}

std::optional<Single> smallestAtLeast(std::span<const Single> values, Single figure) {
    const auto found = std::find_if(values.begin(), values.end(), [figure](Single value) { return figure <= value; });
    if (found == values.end()) return std::nullopt;
    return *found;
}

Single marginPercent(Single rating, Single figure) { return checkedSingle((Extended{rating} / figure - 1) * 100); }

}  // namespace rectifier::parts
