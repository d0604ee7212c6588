#include "plot/curve_style.hpp"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "plot/svg_text.hpp"

namespace rectifier {

namespace {

// Colours that stay apart for the usual colour-vision deficiencies, each at least 3:1
// against the white ground as a thin line must be (blue, vermilion, green, reddish
// purple, ochre, violet, black, teal).
constexpr std::array<std::string_view, 8> palette{"#0072b2", "#d55e00", "#009e73", "#cc79a7",
                                                  "#8a6d00", "#6a3d9a", "#000000", "#00798c"};

// Dash patterns of a 2-pixel line; their count shares no factor with the palette's, so
// designs with the same colour have different dashes.
constexpr std::array<std::string_view, 5> dashes{"", "8 4", "2 3", "10 3 2 3", "4 4"};

// Marker outlines, offsets from the centre in pixels: square, diamond, triangle up,
// triangle down, plus, cross; seven pixels across or so.
using Outline = std::vector<std::pair<double, double>>;
const std::array<Outline, 6>& markerOutlines() {
    static const std::array<Outline, 6> outlines{{
        {{-3.5, -3.5}, {3.5, -3.5}, {3.5, 3.5}, {-3.5, 3.5}},
        {{0, -4.5}, {4.5, 0}, {0, 4.5}, {-4.5, 0}},
        {{0, -4.5}, {4, 3}, {-4, 3}},
        {{0, 4.5}, {4, -3}, {-4, -3}},
        {{-1.5, -4.5},
         {1.5, -4.5},
         {1.5, -1.5},
         {4.5, -1.5},
         {4.5, 1.5},
         {1.5, 1.5},
         {1.5, 4.5},
         {-1.5, 4.5},
         {-1.5, 1.5},
         {-4.5, 1.5},
         {-4.5, -1.5},
         {-1.5, -1.5}},
        {{-3, -4.2},
         {0, -1.2},
         {3, -4.2},
         {4.2, -3},
         {1.2, 0},
         {4.2, 3},
         {3, 4.2},
         {0, 1.2},
         {-3, 4.2},
         {-4.2, 3},
         {-1.2, 0},
         {-4.2, -3}},
    }};
    return outlines;
}

std::string_view colourOf(std::size_t index) { return palette[index % palette.size()]; }

}  // namespace

std::string curveStroke(std::size_t index) {
    std::string stroke = "stroke=\"" + std::string(colourOf(index)) + "\"";
    const std::string_view dash = dashes[index % dashes.size()];
    if (!dash.empty()) stroke += " stroke-dasharray=\"" + std::string(dash) + "\"";
    return stroke;
}

std::string curveMarker(std::size_t index, double x, double y, bool hollow) {
    const Outline& outline = markerOutlines()[index % markerOutlines().size()];
    std::string points;
    for (const auto& [dx, dy] : outline) {
        if (!points.empty()) points += ' ';
        points += coordinateText(x + dx) + "," + coordinateText(y + dy);
    }
    const std::string colour(colourOf(index));
    return "<polygon points=\"" + points + "\" fill=\"" + (hollow ? "#ffffff" : colour) + "\" stroke=\"" + colour +
           "\" stroke-width=\"1.5\"/>\n";
}

}  // namespace rectifier
