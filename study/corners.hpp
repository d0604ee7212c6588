#pragma once
// The worst corner of each figure. Where a figure is known to move one way with a
// parameter, only that parameter's worse end is taken; where it does not depend on it,
// its centre; where the direction is not known, both ends. Most figures then need one
// corner, none more than two, instead of the 2^6 of every combination.

#include <optional>
#include <vector>

#include "study/study_figures.hpp"

namespace rectifier::study {

// How a figure moves as a parameter grows, by the method's relations:
// - U rises with U2 (the mains) and falls as A = π · I · r ÷ (U0 · m) grows, since the
//   solver's θ does not fall as A grows (each pass's sign falls with A) and cos θ falls;
//   r grows with r_tr and the diode drop;
// - the ripple grows with I and θ and falls with f and C; the trough is U less half of it;
// - F and D, the peak and RMS coefficients, fall as θ grows (a longer conduction has lower
//   peaks), so the diode's and the capacitor's currents fall with r; with I they are I
//   times a falling coefficient, which the relations leave open: both ends are taken;
// - the no-load and reverse voltages follow U2 alone; the surge, U2 ÷ r.
enum class Trend { None, Rising, Falling, Unknown };

Trend trendOf(Figure figure, Parameter parameter);

struct Corner {
    Deviation deviation{};
    std::optional<Single> value{};  // nothing: no cut-off angle there, or a fault
};

struct WorstCorner {
    Figure figure{};
    Corner worst{};  // the first corner that fails, else the worst value
    std::size_t cornersEvaluated = 0;
};

// The corners that matter for `figure`, by the trends: each parameter at its worse end,
// at its centre where the figure does not depend on it, or at both ends.
std::vector<Deviation> cornersOf(Figure figure, const Spreads& spreads);

// The worst corner of every figure studied, in the order of the figures.
std::vector<WorstCorner> worstCorners(const BuiltSupply& supply, const Spreads& spreads, CutoffSolver& solver);

}  // namespace rectifier::study
