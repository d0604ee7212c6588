#pragma once
// The lowest instantaneous output, at the bottom of the ripple, and what it leaves a
// linear regulator: at rated load and nominal mains, and at rated load, the lowest
// mains and the capacitor at its low tolerance; the regulator's dissipation at the
// highest mains.

#include <optional>

#include "design/cutoff_solver.hpp"
#include "design/design_types.hpp"

namespace rectifier {

// The usual low tolerance of an electrolytic filter capacitor, percent below nominal.
inline constexpr Single defaultCapacitorLowTolerance = 20;

struct TroughFigures {
    Single troughVoltage = 0;  // U0 · (1 − Kp): the mean less half the ripple's peak to peak
    // (1 − t) · U at I0 less half the ripple that C · (1 − c) gives there; none without a
    // cut-off angle at I0.
    std::optional<Single> lowLineTroughVoltage{};
};

// The troughs of a computed design (or checked supply), with the mains `mainsTolerance`
// and the capacitor `capacitorTolerance` percent below nominal; the load point at I0 found
// by `solver`. At low mains the rated point's θ is kept, as the low-line output is.
TroughFigures computeTroughFigures(const DesignInput& input, const CircuitCoefficients& coefficients,
                                   const DesignResult& result, const DesignConstants& constants,
                                   Single capacitorTolerance, CutoffSolver& solver);

// The regulator after the filter: its minimum input (its output plus its dropout, or
// given as such) and, where known, its output.
struct RegulatorNeeds {
    Single minimumInput = 0;         // volt
    std::optional<Single> output{};  // volt
};

struct RegulatorFigures {
    Single headroom = 0;                  // low-line trough − minimum input, volt; negative: it drops out
    std::optional<Single> dissipation{};  // ((1 + t) · U at I0 − output) · I0, watt, at the highest mains
};

// The regulator's figures from the low-line trough and the high-line output at I0.
RegulatorFigures regulatorFiguresOf(const RegulatorNeeds& regulator, Single lowLineTroughVoltage,
                                    Single highLineVoltage, Single loadCurrent);

// (1 + t) · U at I0, the mean output at the highest mains and rated load; none without a
// cut-off angle at I0.
std::optional<Single> highLineVoltageOf(const DesignInput& input, const CircuitCoefficients& coefficients,
                                        const DesignResult& result, Single mainsTolerance, CutoffSolver& solver);

}  // namespace rectifier
