#include "engine/simulation_warnings.hpp"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/figures.hpp"
#include "engine/rounded_number.hpp"
#include "engine/shortest_number.hpp"

namespace rectifier::engine {

namespace {

std::string percentText(double fraction) {
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.1f", 100 * std::fabs(fraction));
    return percent;
}

std::string valueText(double value, const Figure& figure, const DesignCase& designCase) {
    return roundedText(static_cast<Single>(value), 4) + " " + figureUnit(figure, designCase);
}

// "simulated diode peak current 3.43 A is 16.8 % above the method's 2.936 A".
void appendRatingWarnings(std::vector<std::string>& warnings, const ComputedDesign& design) {
    for (const Figure& figure : designFigures()) {
        if (!figure.heldToRating) continue;
        const FigureReading simulated = figure.read(design);
        const FigureReading method = figure.comparedWith(design);
        const double* value = std::get_if<double>(&simulated);
        const double* rating = std::get_if<double>(&method);
        if (value == nullptr || rating == nullptr || !(*rating > 0)) continue;
        const double over = (*value - *rating) / *rating;
        if (!(over > ratingWarningFraction)) continue;
        warnings.push_back("simulated " + figureLabel(figure, design.designCase) + " " +
                           valueText(*value, figure, design.designCase) + " is " + percentText(over) +
                           " % above the method's " + valueText(*rating, figure, design.designCase));
    }
}

}  // namespace

std::vector<std::string> simulationWarnings(const ComputedDesign& design, bool refined) {
    if (!design.simulated) return {};
    std::vector<std::string> warnings;
    const double target = design.designCase.voltage;
    const double simulated = design.simulated->figures.outputVoltage;
    const double off = (simulated - target) / target;
    if (std::fabs(off) > outputWarningFraction) {
        // A design's U0 is its input, as given; a check's U is what it found, rounded as
        // the text's figures are. A check has no --refine: its winding is given.
        const bool check = design.designCase.checked.has_value();
        const Single voltage = design.designCase.voltage;
        const std::string volts = (check ? roundedText(voltage, 4) : shortestText(voltage)) + " V";
        std::string warning = "simulated output " + roundedText(static_cast<Single>(simulated), 4) + " V is " +
                              percentText(off) + " % " + (off < 0 ? "below " : "above ") + volts;
        if (!refined && !check) warning += "; --refine finds the winding for " + volts;
        warnings.push_back(warning);
    }
    appendRatingWarnings(warnings, design);
    return warnings;
}

}  // namespace rectifier::engine
