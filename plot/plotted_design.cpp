/*
 * Lists sixteen currents, from zero to 1.5 times the rated one.
 */
#include "plot/plotted_design.hpp"

#include "arith/numeric.hpp"

namespace rectifier {

std::vector<Single> defaultPlotCurrents(Single ratedCurrent) {
    std::vector<Single> currents{0};
    for (int tenths = 1; tenths <= 15; ++tenths) {
        // Counting whole tenths keeps rounding errors from adding up.
        currents.push_back(checkedSingle(Extended{ratedCurrent} * tenths / 10));
    }
    return currents;
}

}  // namespace rectifier
