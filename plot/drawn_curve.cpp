#include "plot/drawn_curve.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace rectifier {

namespace {

// Places closer than this, in hundredths of a pixel, are drawn alike: no renderer
// shows a twentieth of a pixel.
constexpr double sameAsDrawn = 5;

// The distance of `point` from the segment from `from` to `to`.
double distanceFromSegment(const Pixel& point, const Pixel& from, const Pixel& to) {
    const double dx = static_cast<double>(to.x - from.x);
    const double dy = static_cast<double>(to.y - from.y);
    const double px = static_cast<double>(point.x - from.x);
    const double py = static_cast<double>(point.y - from.y);
    const double length = dx * dx + dy * dy;
    const double along = length == 0 ? 0 : std::clamp((px * dx + py * dy) / length, 0.0, 1.0);
    return std::hypot(px - along * dx, py - along * dy);
}

// The points of a design with a voltage, by rising current: the load currents may be
// given in any order, and U is a function of I, so the curve joins them left to right.
std::vector<CurvePoint> pointsByCurrent(const PlottedDesign& design) {
    std::vector<CurvePoint> points;
    for (const CurvePoint& point : design.points) {
        if (point.voltage) points.push_back(point);
    }
    std::stable_sort(points.begin(), points.end(),
                     [](const CurvePoint& a, const CurvePoint& b) { return a.current < b.current; });
    return points;
}

}  // namespace

// Each vertex dropped lies within sameAsDrawn of the line that is kept (the Douglas
// and Peucker reduction), so that the line is drawn as it was.
std::vector<Pixel> thinnedLine(const std::vector<Pixel>& line) {
    if (line.size() < 3) return line;
    std::vector<bool> kept(line.size(), false);
    kept.front() = kept.back() = true;
    std::vector<std::pair<std::size_t, std::size_t>> spans{{0, line.size() - 1}};
    while (!spans.empty()) {
        const auto [first, last] = spans.back();
        spans.pop_back();
        std::size_t farthest = first;
        double distance = sameAsDrawn;
        for (std::size_t k = first + 1; k < last; ++k) {
            const double d = distanceFromSegment(line[k], line[first], line[last]);
            if (d > distance) {
                distance = d;
                farthest = k;
            }
        }
        if (farthest == first) continue;
        kept[farthest] = true;
        spans.emplace_back(first, farthest);
        spans.emplace_back(farthest, last);
    }
    std::vector<Pixel> thinned;
    for (std::size_t k = 0; k < line.size(); ++k) {
        if (kept[k]) thinned.push_back(line[k]);
    }
    return thinned;
}

namespace {

// The marker places left to right, each farther than sameAsDrawn from the one kept
// before it on either axis.
std::vector<Pixel> distinctMarkers(std::vector<Pixel> places) {
    std::sort(places.begin(), places.end());
    std::vector<Pixel> kept;
    for (const Pixel& place : places) {
        if (!kept.empty() && static_cast<double>(place.x - kept.back().x) <= sameAsDrawn &&
            static_cast<double>(std::labs(place.y - kept.back().y)) <= sameAsDrawn) {
            continue;
        }
        kept.push_back(place);
    }
    return kept;
}

}  // namespace

// The no-load point stands alone: the method gives nothing between no load and
// 0.1 · I0 to join it by.
DrawnCurve drawnCurveOf(const PlotFrame& frame, const PlottedDesign& design) {
    DrawnCurve curve;
    for (const CurvePoint& point : pointsByCurrent(design)) {
        const Pixel place = pixelOf(frame.xOf(frame.currentValue(design, point.current)), frame.yOf(*point.voltage));
        if (point.current != 0) {
            curve.line.push_back(place);
        } else if (!curve.noLoad) {
            curve.noLoad = place;
        }
    }
    curve.markers = distinctMarkers(curve.line);
    curve.line = thinnedLine(curve.line);
    if (design.error.empty()) {
        curve.rated = pixelOf(frame.xOf(frame.currentValue(design, design.input.loadCurrent)),
                              frame.yOf(design.input.outputVoltage));
    }
    return curve;
}

}  // namespace rectifier
