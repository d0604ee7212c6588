#pragma once
// The ratings a designer picks the parts by: the capacitor's working voltage and
// ripple current, the diodes' reverse voltage and switch-on surge, the secondary's
// apparent power, and the output at the ends of the mains tolerance.

#include <optional>

#include "design/cutoff_solver.hpp"
#include "design/design_types.hpp"

namespace rectifier {

struct PartRatings {
    Single noLoadVoltage = 0;                // √2 · U2 ÷ kv, volt: the capacitor charges to it at no load
    Single diodeReverseVoltage = 0;          // volt: √2 · U2 for the bridge, 2 · √2 · U2 for the others
    Single secondaryPower = 0;               // U2 · I2, volt-ampere (both halves for the centre tap and ± supply)
    Single capacitorCount = 0;               // 2 for the doubler and the ± supply, else 1
    Single capacitorVoltage = 0;             // volt: what each capacitor stands at high mains and no load
    Single capacitorRippleCurrent = 0;       // √(m · Irms² − I0²), ampere RMS, in each capacitor
    Single ripplePeakToPeak = 0;             // 2 · Kp · U0, volt: the permitted ripple
    Single surgeCurrent = 0;                 // √2 · (1 + t) · U2 ÷ r, ampere: the empty capacitor at switch-on
    std::optional<Single> lowLineVoltage{};  // (1 − t) · U at I0, volt; none without a cut-off angle at I0
    Single highLineNoLoadVoltage = 0;        // (1 + t) · no-load voltage
    Single highLineDiodeReverseVoltage = 0;  // (1 + t) · diode reverse voltage
};

// t, the mains tolerance as a fraction: the percentage divided by 100, assigned.
Single mainsFractionOf(Single percent);

// The ratings of a computed design with the mains `mainsTolerance` percent either side
// of nominal, the load point at I0 found by `solver`; a fault of the arithmetic raises.
PartRatings computePartRatings(const DesignInput& input, const CircuitCoefficients& coefficients,
                               const DesignResult& result, Single mainsTolerance, CutoffSolver& solver);

// The same ratings, the load point found by the plain solver.
PartRatings computePartRatings(const DesignInput& input, const CircuitCoefficients& coefficients,
                               const DesignResult& result, Single mainsTolerance);

}  // namespace rectifier
