#include "parts/rectifier_rules.hpp"

namespace rectifier::parts {

namespace {

constexpr std::array<RectifierClass, 11> classes = {
    {{1, 30}, {1.5f, 50}, {2, 50}, {3, 80}, {4, 120}, {6, 150}, {8, 170}, {10, 200}, {15, 240}, {25, 300}, {35, 400}}};

// 1 ÷ ln 2 to Extended's 64 bits, for e^x as 2^(x ÷ ln 2).
constexpr Extended inverseLn2 = ExtendedFormat<Extended>::fromParts(false, 0xb8aa3b295c17f0bc, -63);

}  // namespace

std::span<const RectifierClass> rectifierClasses() { return classes; }

std::optional<Single> rectifierVoltageClassFor(Single reverseVoltage) {
    const Single wanted = checkedSingle(Extended{rectifierVoltageFactor} * reverseVoltage);
    return smallestAtLeast(rectifierVoltageClasses, wanted);
}

Single ratedI2t(Single surgeRating) {
    return checkedSingle(((Extended{surgeRating} * surgeRating) * surgeRatingDuration) / 2);
}

Single switchOnI2t(Single surgeCurrent, Single loopResistance, Single capacitance, Single frequency) {
    const Extended tau = Extended{loopResistance} * capacitance;
    const Extended exponent = -(1 / (Extended{frequency} * tau));
    const Extended decayed = power(2, exponent * inverseLn2);
    return checkedSingle((((Extended{surgeCurrent} * surgeCurrent) * tau) / 2) * (1 - decayed));
}

Single diodeDissipation(Single drop, Single averageCurrent, Single resistance, Single rmsCurrent) {
    return checkedSingle(Extended{drop} * averageCurrent + (Extended{resistance} * rmsCurrent) * rmsCurrent);
}

}  // namespace rectifier::parts
