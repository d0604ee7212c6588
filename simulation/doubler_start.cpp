#include "simulation/doubler_start.hpp"

#include <exception>

#include "arith/preserved_floating_point.hpp"
#include "design/coefficients.hpp"
#include "design/supply_check.hpp"

namespace rectifier {

std::vector<double> doublerStartState(const SimulationCase& design) {
    // The check's arithmetic in the model's own environment, the caller's kept.
    const PreservedFloatingPoint callers;
    resetArithmeticFaults();
    const SupplyParts parts{.windingVoltage = design.result.windingVoltage,
                            .winding = {.given = design.result.windingResistance},
                            .coreFactor = design.input.coreFactor,
                            .capacitance = design.result.filterCapacitance,
                            .loadCurrent = design.input.loadCurrent};
    std::optional<SupplyCheck> half;
    try {
        half = checkSupply(RectifierKind::HalfWave, parts, selectCircuitCoefficients(RectifierKind::HalfWave),
                           design.constants);
    } catch (const std::exception&) {
        return {};
    }
    if (!half) return {};
    const double each = half->input.outputVoltage;
    const double quarterRipple = static_cast<double>(design.input.loadCurrent) /
                                 (4 * design.constants.supplyFrequency * design.result.filterCapacitance);
    return {each - quarterRipple, -(each + quarterRipple)};
}

}  // namespace rectifier
