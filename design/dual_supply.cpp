#include "design/dual_supply.hpp"

#include "design/supply_check.hpp"

namespace rectifier {

std::optional<LighterRail> lighterRailOf(const DesignInput& heavyInput, const DesignResult& heavy, Single current,
                                         const CircuitCoefficients& circuit, const DesignConstants& constants) {
    const SupplyParts parts{.windingVoltage = heavy.windingVoltage,
                            .winding = {.given = heavy.windingResistance},
                            .coreFactor = heavyInput.coreFactor,
                            .capacitance = heavy.filterCapacitance,
                            .loadCurrent = current};
    const std::optional<SupplyCheck> check = checkSupply(RectifierKind::Dual, parts, circuit, constants);
    if (!check) return std::nullopt;
    const DesignResult& light = *check->figures.result;
    LighterRail rail;
    rail.voltage = check->input.outputVoltage;
    rail.rippleFraction = check->input.rippleFraction;
    rail.diodeRmsCurrent = light.diodeRmsCurrent;
    rail.windingCurrent = checkedSingle(squareRoot((Extended{heavy.diodeRmsCurrent} * heavy.diodeRmsCurrent) +
                                                   (Extended{light.diodeRmsCurrent} * light.diodeRmsCurrent)));
    return rail;
}

}  // namespace rectifier
