#pragma once
// How the rectifier is chosen: its current class above its average current, its
// voltage class above the reverse voltage at the highest mains, a surge rating (IFSM)
// and an I²t above the empty capacitor's switch-on current, and its dissipation.

#include <optional>
#include <span>

#include "parts/standard_values.hpp"

namespace rectifier::parts {

// A capacitor-input filter draws its current in short peaks: the rated average
// current is at least this many times the part's own.
inline constexpr Single rectifierCurrentFactor = 2;
// The repetitive reverse voltage is at least this many times the peak the part sees at
// the highest mains, for the mains' transients.
inline constexpr Single rectifierVoltageFactor = 2;
// A part dissipating more than this wants a heatsink, watt (a small bridge or a
// diode in free air).
inline constexpr Single heatsinkAbove = 1.5f;
// Datasheets give IFSM for a half sine of 8.3 ms, and I²t over it as IFSM² · t ÷ 2.
inline constexpr Single surgeRatingDuration = 0.0083f;

// A current class with the lowest surge rating common parts of it have.
struct RectifierClass {
    Single current;  // rated average forward current, ampere
    Single surge;    // IFSM, ampere
};

// The classes from 1 A to 35 A.
std::span<const RectifierClass> rectifierClasses();

// The smallest voltage class at least rectifierVoltageFactor times `reverseVoltage`.
std::optional<Single> rectifierVoltageClassFor(Single reverseVoltage);

// The part's I²t rating from its surge rating: IFSM² · 8.3 ms ÷ 2, A²s.
Single ratedI2t(Single surgeRating);

// I²t over the first half-cycle of the empty capacitor charged from the peak through the
// loop's resistance r: the current Is · e^(−t ÷ τ), τ = r · C, gives
// Is² · τ ÷ 2 · (1 − e^(−1 ÷ (f · τ))), A²s, an estimate that leaves the sine's fall out.
Single switchOnI2t(Single surgeCurrent, Single loopResistance, Single capacitance, Single frequency);

// One diode's dissipation: the forward drop times its average current plus its dynamic
// resistance times its RMS current squared, watt.
Single diodeDissipation(Single drop, Single averageCurrent, Single resistance, Single rmsCurrent);

}  // namespace rectifier::parts
