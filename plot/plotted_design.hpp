#pragma once
// What the load-characteristic plot shows of one design: the names its legend entry
// gives, the rated point, and the points of its curve; and how much one picture holds.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "design/constants.hpp"
#include "design/design_types.hpp"

namespace rectifier {

// One load current and the rectified voltage there; no voltage where the solver finds
// no cut-off angle.
struct CurvePoint {
    Single current = 0;
    std::optional<Single> voltage{};
};

struct PlottedDesign {
    std::string circuit;          // the circuit as the legend names it, e.g. "bridge"
    std::string core;             // the core type, e.g. "ШЛ"
    DesignInput input;            // U0 and I0: the rated point
    Single ripplePercent = 0;     // the permitted ripple as given, percent
    DesignConstants constants{};  // frequency, diode drop, flux density and mains tolerance
    std::vector<CurvePoint> points{};
    std::string error{};  // why the design has no curve at all (no cut-off angle); empty if it has
};

// The current axis: the load current in amperes, or relative to each design's rated
// current (I / I0), which sets designs of different I0 side by side.
enum class PlotAxis { Absolute, Relative };

// The most one picture takes: more curves are not told apart, and every point is held
// until the picture is written.
inline constexpr std::size_t maxPlotCurves = 1000;
inline constexpr std::size_t maxPlotPoints = 200000;

// Why a picture of `curves` designs with `points` load points in all is refused, or
// nothing: told before anything is computed.
std::string plotRefusal(std::size_t curves, std::size_t points);

// How many points a design's curve has: its load currents, or the default ones.
std::size_t plottedPointCount(std::size_t loadCurrents);

// The currents plotted when none are given: no load, then 0.1 to 1.5 times I0 in steps
// of 0.1 times I0, each the Single nearest to k × I0 ÷ 10.
std::vector<Single> defaultPlotCurrents(Single ratedCurrent);

}  // namespace rectifier
