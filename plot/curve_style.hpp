#pragma once
// How the curve of each design is told from the others where curves overlap or the
// picture is printed in grey: a colour, a dash pattern and a marker shape, each
// taken in turn.

#include <cstddef>
#include <string>

namespace rectifier {

// The stroke attributes of design `index`'s curve: its colour and its dash pattern.
std::string curveStroke(std::size_t index);

// Design `index`'s marker centred at (x, y) as an SVG polygon, filled with its colour,
// or hollow (white inside) for a point that stands alone.
std::string curveMarker(std::size_t index, double x, double y, bool hollow = false);

}  // namespace rectifier
