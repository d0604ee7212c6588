#pragma once
// How the filter capacitor is chosen: its capacitance at the low end of its tolerance,
// its voltage class, the ripple-current rating a datasheet gives at 120 Hz and 85 °C
// for the current it carries at the supply's ripple frequency and the box's
// temperature, and an estimate of its life.

#include <optional>

#include "parts/standard_values.hpp"

namespace rectifier::parts {

// Datasheets rate the ripple current of general-purpose electrolytics at these.
inline constexpr Single ratedRippleFrequency = 120;  // hertz
inline constexpr Single ratedTemperature = 85;       // °C

// The rated voltage stands at least this far above what the capacitor charges to at
// the highest mains and no load, percent.
inline constexpr Single capacitorVoltageMargin = 20;

// Without a catalogue's figure: the rated life at 85 °C, hours, and the core's rise
// above ambient at the rated ripple current, °C.
inline constexpr Single assumedRatedLife = 2000;
inline constexpr Single ratedRippleTemperatureRise = 5;

// The ambient temperatures a capacitor rated at 85 °C can work in, °C.
inline constexpr Single lowestAmbient = -40;
inline constexpr Single highestAmbient = ratedTemperature;

// C · 100 ÷ (100 − tolerance): the nominal capacitance whose low tolerance still gives C.
Single lowToleranceCapacitance(Single designCapacitance, Single tolerancePercent);

// What a nominal capacitance gives at its low tolerance: C · (100 − tolerance) ÷ 100.
Single capacitanceAtLowTolerance(Single nominal, Single tolerancePercent);

// `workingVoltage` with capacitorVoltageMargin above it: what the rated voltage reaches.
Single capacitorVoltageWanted(Single workingVoltage);

// The smallest voltage class at least capacitorVoltageMargin above `workingVoltage`.
std::optional<Single> capacitorVoltageClassFor(Single workingVoltage);

// What the rating at 120 Hz is multiplied by at the ripple frequency: the multiplier of
// the highest table frequency not above it (below 50 Hz 0.70, from 50 Hz 0.80, 60 Hz
// 0.85, 100 Hz 0.95, 120 Hz and above 1.00).
Single frequencyMultiplier(Single rippleFrequency);

// What the rating at 85 °C is multiplied by at the ambient: the multiplier of the lowest
// table temperature not below it (up to 55 °C 2.0, 65 °C 1.7, 75 °C 1.4, 85 °C 1.0).
Single temperatureMultiplier(Single ambient);

// The rating at 120 Hz and 85 °C that carries `rippleCurrent` (RMS) at
// `rippleFrequency` and `ambient`: the current divided by both multipliers.
Single rippleRatingFor(Single rippleCurrent, Single rippleFrequency, Single ambient);

// The core's temperature: the ambient plus the rated rise scaled by the square of the
// current (expressed at 120 Hz) over the rating.
Single coreTemperatureOf(Single ambient, Single rippleCurrent, Single rippleFrequency, Single ratedRipple);

// The life estimate, hours: the rated life doubled for every 10 °C the core runs below
// the rated temperature, L0 · 2^((85 − T) ÷ 10).
Single lifeEstimate(Single ratedLife, Single coreTemperature);

}  // namespace rectifier::parts
