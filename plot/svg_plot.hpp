#pragma once
// The load characteristic of the designs of one call drawn as a plain SVG 1.1 picture:
// voltage against current, one path per curve (each with its colour, dash pattern and
// marker shape), the no-load points unjoined, a title with what the designs share, a
// legend with what sets each apart, the rated points marked, and a note listing the
// points without a cut-off angle.

#include <span>
#include <string>

#include "plot/plotted_design.hpp"

namespace rectifier {

// The picture's width in pixels as the command line draws it, and the narrowest and the
// widest it may be asked for (a phone's page takes the narrowest, its text then legible).
inline constexpr double usualPictureWidth = 760;
inline constexpr double narrowestPictureWidth = 400;
inline constexpr double widestPictureWidth = 2000;

// The whole SVG document, UTF-8, `width` pixels wide (within the bounds above).
std::string loadCharacteristicSvg(std::span<const PlottedDesign> designs, PlotAxis axis = PlotAxis::Absolute,
                                  double width = usualPictureWidth);

}  // namespace rectifier
