#pragma once
// How the picture names its designs: the title states what every design shares, each
// legend entry only what varies between them.

#include <array>
#include <span>
#include <string>

#include "plot/plotted_design.hpp"

namespace rectifier {

// The parts of a design's name: circuit, core, U0, I0, ripple, frequency, diode drop,
// flux density and mains tolerance, e.g. "bridge", "U0 = 12 V", "50 Hz".
inline constexpr std::size_t namePartCount = 9;
using NameParts = std::array<std::string, namePartCount>;
NameParts namePartsOf(const PlottedDesign& design);

class DesignNaming {
public:
    explicit DesignNaming(std::span<const PlottedDesign> designs);

    // What every design has alike, e.g. "bridge, ШЛ, I0 = 1 A, ripple 5 %": the five
    // inputs, and the constants where they are not the usual ones; empty when nothing is shared.
    const std::string& shared() const { return shared_; }

    // What sets the design apart from the others, e.g. "U0 = 12 V, 60 Hz"; empty when
    // nothing does.
    std::string entryOf(const PlottedDesign& design) const;

private:
    std::array<bool, namePartCount> varies_{};
    std::string shared_;
};

// The design's whole name, e.g. "bridge, ШЛ, U0 = 12 V, I0 = 1 A, ripple 5 %".
std::string designName(const PlottedDesign& design);

}  // namespace rectifier
