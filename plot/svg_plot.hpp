#pragma once
// The load characteristic of the designs of one call drawn as a plain SVG 1.1 picture:
// voltage against current, one path per design (each with its colour, dash pattern
// and marker shape), the no-load points unjoined, a legend, the rated points marked,
// and a note listing the points without a cut-off angle.

#include <span>
#include <string>

#include "plot/plotted_design.hpp"

namespace rectifier {

// The whole SVG document, UTF-8.
std::string loadCharacteristicSvg(std::span<const PlottedDesign> designs);

// The constants that differ between the designs of one picture: the legend names them.
struct VaryingConstants {
    bool frequency = false;
    bool diodeDrop = false;
    bool fluxDensity = false;
    bool mainsTolerance = false;
};

VaryingConstants varyingConstantsOf(std::span<const PlottedDesign> designs);

// The legend's name of a design, e.g. "bridge, ШЛ, U0 = 12 V, I0 = 1 A, ripple 5 %",
// followed by the constants that vary, e.g. ", 60 Hz, diode drop 0.3 V".
std::string legendText(const PlottedDesign& design, const VaryingConstants& varying = {});

}  // namespace rectifier
