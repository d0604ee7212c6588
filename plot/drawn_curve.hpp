#pragma once
// A design's curve as the picture draws it, in the picture's own coordinates: the line
// through its loaded points, thinned to the vertices that change the line, a marker on
// each point that is not drawn where another is, the no-load marker and the rated point.

#include <optional>
#include <vector>

#include "plot/plot_frame.hpp"

namespace rectifier {

struct DrawnCurve {
    std::vector<Pixel> line;     // by rising current
    std::vector<Pixel> markers;  // each place once
    std::optional<Pixel> noLoad{};
    std::optional<Pixel> rated{};  // where the design has results

    // Two designs drawn alike: their curves coincide.
    bool operator==(const DrawnCurve&) const = default;
};

DrawnCurve drawnCurveOf(const PlotFrame& frame, const PlottedDesign& design);

// The vertices of `line` without those that leave the drawn line as it is: a repeated
// place, or one on the straight way between the vertices kept, to a twentieth of a pixel.
std::vector<Pixel> thinnedLine(const std::vector<Pixel>& line);

}  // namespace rectifier
