#include "plot/plotted_design.hpp"

#include "arith/numeric.hpp"

namespace rectifier {

namespace {

constexpr int defaultTenths = 15;  // 0.1 to 1.5 times I0

}  // namespace

std::string plotRefusal(std::size_t curves, std::size_t points) {
    if (curves > maxPlotCurves) {
        return std::to_string(curves) + " designs; a picture holds at most " + std::to_string(maxPlotCurves) +
               " curves";
    }
    if (points > maxPlotPoints) {
        return std::to_string(points) + " load points; a picture holds at most " + std::to_string(maxPlotPoints);
    }
    return {};
}

std::size_t plottedPointCount(std::size_t loadCurrents) { return loadCurrents == 0 ? defaultTenths + 1 : loadCurrents; }

std::vector<Single> defaultPlotCurrents(Single ratedCurrent) {
    std::vector<Single> currents{0};
    for (int tenths = 1; tenths <= defaultTenths; ++tenths) {
        currents.push_back(checkedSingle(Extended{ratedCurrent} * tenths / 10));
    }
    return currents;
}

}  // namespace rectifier
