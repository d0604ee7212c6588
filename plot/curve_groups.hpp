#pragma once
// The curves a picture draws: designs drawn alike are one curve (their legend entry
// says they coincide), each named by what varies, in the order the curves stand at the
// right edge of the plot, highest first.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "plot/design_names.hpp"
#include "plot/drawn_curve.hpp"

namespace rectifier {

struct CurveGroup {
    std::vector<std::size_t> members;  // the designs' places in the call, rising
    DrawnCurve curve;
    std::size_t style = 0;  // the colour, dash and marker: the group's place in the call
};

// Every design that draws anything, grouped and in the legend's order.
std::vector<CurveGroup> curveGroupsOf(std::span<const PlottedDesign> designs, const PlotFrame& frame);

// The name of design `index` in the legend and the notes: what varies, or its place
// when nothing does ("design 2"; "the design" when it is alone).
std::string designLabel(std::span<const PlottedDesign> designs, const DesignNaming& naming, std::size_t index);

// The legend entry of a group: its designs' labels, and how many coincide.
std::string groupLabel(std::span<const PlottedDesign> designs, const DesignNaming& naming, const CurveGroup& group);

}  // namespace rectifier
