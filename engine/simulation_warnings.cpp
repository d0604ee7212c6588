#include "engine/simulation_warnings.hpp"

#include <cmath>
#include <cstdio>

#include "engine/rounded_number.hpp"
#include "engine/shortest_number.hpp"

namespace rectifier::engine {

std::vector<std::string> simulationWarnings(const ComputedDesign& design, bool refined) {
    if (!design.simulated) return {};
    const double target = design.designCase.voltage;
    const double simulated = design.simulated->figures.outputVoltage;
    const double off = (simulated - target) / target;
    if (!(std::fabs(off) > outputWarningFraction)) return {};
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.1f", 100 * std::fabs(off));
    const std::string volts = shortestText(design.designCase.voltage) + " V";
    std::string warning = "simulated output " + roundedText(static_cast<Single>(simulated), 4) + " V is " + percent +
                          " % " + (off < 0 ? "below " : "above ") + volts;
    if (!refined) warning += "; --refine finds the winding for " + volts;
    return {warning};
}

}  // namespace rectifier::engine
