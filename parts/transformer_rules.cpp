#include "parts/transformer_rules.hpp"

namespace rectifier::parts {

namespace {

constexpr std::array<TransformerSize, 12> sizes = {{{5, 25},
                                                    {10, 20},
                                                    {15, 17},
                                                    {20, 15},
                                                    {30, 13},
                                                    {50, 11},
                                                    {80, 9},
                                                    {120, 8},
                                                    {160, 7},
                                                    {225, 6},
                                                    {300, 5},
                                                    {500, 4}}};

}  // namespace

std::span<const TransformerSize> transformerSizes() { return sizes; }

std::optional<StandardTransformer> standardTransformerFor(Single windingVoltage, Single windingCurrent,
                                                          Single secondaryPower, Single halves) {
    for (const TransformerSize& size : sizes) {
        if (size.power < secondaryPower) continue;
        StandardTransformer chosen{size, fullLoadVoltageOf(windingVoltage, size.regulation)};
        const auto secondary = smallestAtLeast(standardSecondaries, chosen.fullLoadVoltage);
        if (!secondary) return std::nullopt;
        chosen.secondary = *secondary;
        chosen.ratedCurrent = ratedCurrentOf(size.power, chosen.secondary, halves);
        if (windingCurrent <= chosen.ratedCurrent) return chosen;
    }
    return std::nullopt;
}

}  // namespace rectifier::parts
