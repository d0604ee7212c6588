#include "parts/fuse_rules.hpp"

namespace rectifier::parts {

std::optional<Single> fuseFor(Single current) {
    return smallestAtLeast(fuseCurrents, checkedSingle(Extended{fuseFactor} * current));
}

InrushFigures inrushFiguresOf(Single surgeCurrent, Single designResistance, Single surgeRating, Single capacitance,
                              Single capacitorVoltage, Single capacitorCount) {
    InrushFigures figures;
    figures.peakVoltage = checkedSingle(Extended{surgeCurrent} * designResistance);
    figures.loopResistance = checkedSingle(Extended{figures.peakVoltage} / surgeRating);
    const Extended added = Extended{figures.loopResistance} - designResistance;
    figures.addedResistance = added > 0 ? checkedSingle(added) : Single{0};
    figures.energy =
        checkedSingle((((Extended{capacitorCount} * capacitance) * capacitorVoltage) * capacitorVoltage) / 2);
    return figures;
}

}  // namespace rectifier::parts
