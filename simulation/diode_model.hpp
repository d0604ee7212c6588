#pragma once
// The SPICE diode model of the bench's diodes, and the one that stands for the diode
// the design assumes: at the average diode current its forward voltage is the design's
// diode drop, and its slope there (dV/dI) is the design's diode resistance r_d.

#include <array>
#include <optional>

namespace rectifier {

// The thermal voltage k·T/q at 27 °C, the temperature at which SPICE programs
// evaluate a model by default.
inline constexpr double thermalVoltage = 1.380649e-23 * 300.15 / 1.602176634e-19;

// The optional parameters of a model, in the order a .model line gives them; absent,
// SPICE's own defaults hold (no junction capacitance, no breakdown, no stored charge).
enum class DiodeExtra { CJO, M, VJ, BV, IBV, TT };
inline constexpr std::size_t diodeExtraCount = 6;

// The parameters of V(I) = N·Vt·ln(1 + I/IS) + I·RS, and those of the junction's
// capacitance, breakdown and stored charge where given.
struct DiodeModel {
    double saturationCurrent = 0;    // IS, ampere
    double emissionCoefficient = 1;  // N
    double seriesResistance = 0;     // RS, ohm
    // CJO farad, M, VJ volt, BV volt, IBV ampere, TT second: by DiodeExtra.
    std::array<std::optional<double>, diodeExtraCount> extras{};

    std::optional<double>& operator[](DiodeExtra p) { return extras[static_cast<std::size_t>(p)]; }
    const std::optional<double>& operator[](DiodeExtra p) const { return extras[static_cast<std::size_t>(p)]; }
};

// The model through the design's operating point: V(current) = drop and
// dV/dI(current) = resistance. N is 1 unless the junction's own slope N·Vt/I would
// leave RS below half of r_d; then N is lowered so that RS is r_d / 2. Empty when no
// model SPICE can take goes through the point (a drop the exponential cannot reach in
// double, or one too small for any N). The caller's floating-point flags and modes
// are as they were.
std::optional<DiodeModel> fitDiodeModel(double drop, double resistance, double current);

// V(I) and dV/dI of the model, for the checks of the fit.
double forwardVoltage(const DiodeModel& model, double current);
double slopeResistance(const DiodeModel& model, double current);

}  // namespace rectifier
