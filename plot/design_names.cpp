#include "plot/design_names.hpp"

#include "plot/svg_text.hpp"

namespace rectifier {

namespace {

constexpr std::size_t inputPartCount = 5;  // circuit, core, U0, I0, ripple: always named

std::string joined(std::string text, const std::string& part) { return text.empty() ? part : text + ", " + part; }

}  // namespace

NameParts namePartsOf(const PlottedDesign& design) {
    const DesignConstants& c = design.constants;
    return {design.circuit,
            design.core,
            "U0 = " + shortestText(design.input.outputVoltage) + " V",
            "I0 = " + shortestText(design.input.loadCurrent) + " A",
            "ripple " + shortestText(design.ripplePercent) + " %",
            shortestText(c.supplyFrequency) + " Hz",
            "diode drop " + shortestText(c.diodeDrop) + " V",
            shortestText(c.fluxDensity) + " T",
            "mains ±" + shortestText(c.mainsTolerance) + " %"};
}

DesignNaming::DesignNaming(std::span<const PlottedDesign> designs) {
    if (designs.empty()) return;
    const NameParts first = namePartsOf(designs.front());
    for (const PlottedDesign& design : designs) {
        const NameParts parts = namePartsOf(design);
        for (std::size_t k = 0; k < namePartCount; ++k) varies_[k] = varies_[k] || parts[k] != first[k];
    }
    const NameParts usual = namePartsOf(PlottedDesign{});
    for (std::size_t k = 0; k < namePartCount; ++k) {
        if (!varies_[k] && (k < inputPartCount || first[k] != usual[k])) shared_ = joined(shared_, first[k]);
    }
}

std::string DesignNaming::entryOf(const PlottedDesign& design) const {
    const NameParts parts = namePartsOf(design);
    std::string entry;
    for (std::size_t k = 0; k < namePartCount; ++k) {
        if (varies_[k]) entry = joined(entry, parts[k]);
    }
    return entry;
}

std::string designName(const PlottedDesign& design) {
    const NameParts parts = namePartsOf(design);
    std::string name;
    for (std::size_t k = 0; k < inputPartCount; ++k) name = joined(name, parts[k]);
    return name;
}

}  // namespace rectifier
