#include "plot/curve_groups.hpp"

#include <algorithm>

namespace rectifier {

namespace {

constexpr std::size_t namedCoincidingDesigns = 6;  // more are counted, not named

bool drawsAnything(const DrawnCurve& curve) { return !curve.markers.empty() || curve.noLoad.has_value(); }

// The height of the curve's right end in the picture: its last vertex, or its no-load point.
long rightEdgeOf(const DrawnCurve& curve) { return curve.line.empty() ? curve.noLoad->y : curve.line.back().y; }

}  // namespace

std::vector<CurveGroup> curveGroupsOf(std::span<const PlottedDesign> designs, const PlotFrame& frame) {
    std::vector<CurveGroup> groups;
    for (std::size_t k = 0; k < designs.size(); ++k) {
        DrawnCurve curve = drawnCurveOf(frame, designs[k]);
        if (!drawsAnything(curve)) continue;
        const auto same =
            std::find_if(groups.begin(), groups.end(), [&](const CurveGroup& group) { return group.curve == curve; });
        if (same != groups.end()) {
            same->members.push_back(k);
            continue;
        }
        groups.push_back({{k}, std::move(curve), groups.size()});
    }
    std::stable_sort(groups.begin(), groups.end(), [](const CurveGroup& a, const CurveGroup& b) {
        return rightEdgeOf(a.curve) < rightEdgeOf(b.curve);
    });
    return groups;
}

std::string designLabel(std::span<const PlottedDesign> designs, const DesignNaming& naming, std::size_t index) {
    std::string entry = naming.entryOf(designs[index]);
    if (!entry.empty()) return entry;
    return designs.size() == 1 ? "the design" : "design " + std::to_string(index + 1);
}

std::string groupLabel(std::span<const PlottedDesign> designs, const DesignNaming& naming, const CurveGroup& group) {
    std::string label;
    for (std::size_t k = 0; k < group.members.size() && k < namedCoincidingDesigns; ++k) {
        label += (k == 0 ? "" : "; ") + designLabel(designs, naming, group.members[k]);
    }
    const std::size_t count = group.members.size();
    if (count > namedCoincidingDesigns) label += "; " + std::to_string(count - namedCoincidingDesigns) + " more";
    if (count > 1) label += " (" + std::to_string(count) + " curves coincide)";
    return label;
}

}  // namespace rectifier
