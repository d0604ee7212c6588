#pragma once
// The standard values parts are sold in, and the choice of the smallest one that
// reaches a figure. A figure exactly on a standard value takes that value; the Single
// just above it takes the next.

#include <array>
#include <optional>
#include <span>

#include "arith/numeric.hpp"

namespace rectifier::parts {

// The E-series of capacitance values.
enum class ESeries { E3, E6, E12 };

// The values of `series` in one decade, in tenths (22 for 2.2), ascending.
std::span<const int> decadeTenths(ESeries series);

// The smallest value of `series`, in farads, from 1 pF to the tens of farads, not below `farads`;
// none above the largest. Each value is the Single nearest its tenths times the
// decade's power of ten, worked in Extended.
std::optional<Single> smallestSeriesValue(ESeries series, Single farads);

// The smallest of `values` (ascending) not below `figure`, or none.
std::optional<Single> smallestAtLeast(std::span<const Single> values, Single figure);

// How far a rating lies above the figure it was chosen from, percent: (rating ÷ figure − 1) · 100.
Single marginPercent(Single rating, Single figure);

// Aluminium electrolytic capacitors' rated voltages, volt.
inline constexpr std::array<Single, 15> capacitorVoltageClasses = {6.3f, 10,  16,  25,  35,  50,  63, 80,
                                                                   100,  160, 200, 250, 350, 400, 450};

// Rectifier diodes' and bridges' repetitive reverse voltages, volt.
inline constexpr std::array<Single, 7> rectifierVoltageClasses = {50, 100, 200, 400, 600, 800, 1000};

// The slow-blow fuses of the IEC 60127 series (5 × 20 mm), ampere.
inline constexpr std::array<Single, 24> fuseCurrents = {0.032f, 0.04f, 0.05f,  0.063f, 0.08f, 0.1f,  0.125f, 0.16f,
                                                        0.2f,   0.25f, 0.315f, 0.4f,   0.5f,  0.63f, 0.8f,   1,
                                                        1.25f,  1.6f,  2,      2.5f,   3.15f, 4,     5,      6.3f};

// Transformers' secondaries as catalogues list them, volt RMS at full load.
inline constexpr std::array<Single, 23> standardSecondaries = {6,  9,  12, 15, 18, 20, 22,  24,  25,  30,  35, 40,
                                                               45, 50, 55, 60, 70, 80, 100, 110, 115, 120, 230};

}  // namespace rectifier::parts
