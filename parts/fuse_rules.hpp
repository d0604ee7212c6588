#pragma once
// The fuses and the inrush limiter: a slow-blow fuse above the current it carries, and
// the resistance that holds the switch-on current under the rectifier's surge rating.

#include <optional>

#include "parts/standard_values.hpp"

namespace rectifier::parts {

// A slow-blow fuse is rated at least this many times the RMS current it carries: the
// transformer's magnetising current and the capacitor's charge at switch-on pass it.
inline constexpr Single fuseFactor = 1.5f;

// The smallest fuse of the series at least fuseFactor times `current`.
std::optional<Single> fuseFor(Single current);

// What limits the switch-on current: the loop's resistance R ≥ U_peak ÷ IFSM, and the
// energy of the capacitors charged at the highest mains, which a series resistor or a
// cold NTC must absorb.
struct InrushFigures {
    Single peakVoltage = 0;      // √2 · (1 + t) · U2, volt: the surge times the loop's r
    Single loopResistance = 0;   // the resistance the loop needs, ohm
    Single addedResistance = 0;  // what it needs beyond the design's r, ohm; 0 when r holds it
    Single energy = 0;           // count · C · U² ÷ 2, joule
};

InrushFigures inrushFiguresOf(Single surgeCurrent, Single designResistance, Single surgeRating, Single capacitance,
                              Single capacitorVoltage, Single capacitorCount);

}  // namespace rectifier::parts
