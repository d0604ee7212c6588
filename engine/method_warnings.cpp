#include "engine/method_warnings.hpp"

#include "engine/rounded_number.hpp"
#include "engine/shortest_number.hpp"

namespace rectifier::engine {

namespace {

std::string volts(Single value) { return roundedText(value, 4) + " V"; }
std::string amperes(Single value) { return roundedText(value, 4) + " A"; }

// Which of the path's parts takes the peak: the diodes' drops or the winding's resistance.
std::string noCutoffAngle(const ComputedDesign& design) {
    const DesignCase& c = design.designCase;
    if (c.checked) {
        return "no cut-off angle up to 64 degrees: the drops of the charging path take most of the winding's peak; "
               "raise --winding-voltage or lower -I";
    }
    const ChargePath* path = design.chargePath();
    if (path == nullptr) return {};
    const std::string a = "A = " + roundedText(path->paramA, 3) + " is above 0.94: ";
    if (Extended{c.coefficients.diodesInPath} * path->diodeResistance >= path->windingResistance) {
        return a + "the diode drops take most of U0; raise U0 or lower --diode-drop";
    }
    return a + "the winding's resistance takes most of U0; raise U0 or take a transformer of lower resistance";
}

void transformerWarnings(const ComputedDesign& design, std::vector<std::string>& warnings) {
    const SupplyFigures* supply = design.supplyFigures();
    const DesignResult* result = design.result();
    if (supply == nullptr || result == nullptr || !supply->delivers || *supply->delivers) return;
    const CatalogueWinding& catalogue = design.designCase.supply.transformer.catalogue;
    if (catalogue.noLoadVoltage < result->windingVoltage) {
        warnings.push_back("the transformer's no-load voltage " + volts(catalogue.noLoadVoltage) + " is below the " +
                           volts(result->windingVoltage) + " open-circuit winding the design needs; take a higher one");
    }
    if (catalogue.ratedCurrent < result->windingCurrent) {
        warnings.push_back("the winding current " + amperes(result->windingCurrent) +
                           " is above the transformer's rated " + amperes(catalogue.ratedCurrent) +
                           "; take a larger one");
    }
}

}  // namespace

std::vector<std::string> methodWarnings(const ComputedDesign& design) {
    std::vector<std::string> warnings;
    const DesignCase& c = design.designCase;
    if (c.ripple > rippleWarningPercent) {
        warnings.push_back("ripple " + shortestText(c.ripple) + " % is above 20 %, beyond the method's small ripple; " +
                           (c.checked ? "raise -C" : "lower -p"));
    }
    if (design.error == "no cut-off angle") {
        if (std::string sentence = noCutoffAngle(design); !sentence.empty()) warnings.push_back(std::move(sentence));
    }
    if (const SupplyFigures* supply = design.supplyFigures();
        supply != nullptr && supply->regulator && supply->regulator->headroom < 0) {
        warnings.push_back("headroom " + volts(supply->regulator->headroom) +
                           ": at the ripple's trough at the lowest mains the regulator drops out; raise U0 or the "
                           "capacitance");
    }
    transformerWarnings(design, warnings);
    return warnings;
}

}  // namespace rectifier::engine
