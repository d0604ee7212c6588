#pragma once
// The figures of a built supply at one deviation of its parts and conditions, by the
// method's relations read for given parts: U2 scaled by the mains, r by the winding's
// resistance and the diode drop, the cut-off angle at the load current as the load
// characteristic finds it, the ripple from the capacitance as the method's formula for C
// gives it.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "design/cutoff_solver.hpp"
#include "design/design_types.hpp"
#include "design/headroom.hpp"
#include "study/parameters.hpp"

namespace rectifier::study {

enum class Figure {
    OutputVoltage,           // U = cos θ · √2 · U2 ÷ kv at the load current
    TroughVoltage,           // U less half the ripple: the lowest instantaneous output
    Ripple,                  // (1 ÷ m + θ ÷ π) · I ÷ (m · f · C), peak to peak
    CapacitorVoltage,        // each capacitor at no load: √2 · U2 ÷ kv (half of it in the doubler)
    CapacitorRippleCurrent,  // √(m · Irms² − I²)
    DiodePeakCurrent,        // I · F ÷ m
    WindingCurrent,          // I · D · kc
    DiodeReverseVoltage,     // √2 · U2 for the bridge, 2 · √2 · U2 for the others
    SurgeCurrent,            // √2 · U2 ÷ r: the empty capacitor at switch-on
    // With a regulator after the filter:
    Headroom,              // the trough less its minimum input
    RegulatorDissipation,  // (U − its output) · I, where its output is known
};

// The figures are named by this enum alone: their keys and units are those of the same
// quantities in the engine's table of a design's figures, which maps each to its row.
inline constexpr std::size_t figureCount = 11;

// Which end of a figure a designer fears: the output, its trough and the headroom low,
// the stresses high.
enum class Worst { Lowest, Highest };
inline constexpr std::array<Worst, figureCount> figureWorst = {
    Worst::Lowest,  Worst::Lowest,  Worst::Highest, Worst::Highest, Worst::Highest, Worst::Highest,
    Worst::Highest, Worst::Highest, Worst::Highest, Worst::Lowest,  Worst::Highest};

inline std::size_t indexOf(Figure figure) { return static_cast<std::size_t>(figure); }

// Whether `value` is worse than `than` for `figure`.
inline bool isWorse(Figure figure, Single value, Single than) {
    return figureWorst[indexOf(figure)] == Worst::Highest ? value > than : value < than;
}

using FigureValues = std::array<Single, figureCount>;

// The supply as built: the design's input, circuit, constants and results (U2, r_tr, r_d,
// C). The design's own diode drop and frequency are the nominal of those parameters.
struct BuiltSupply {
    DesignInput input{};
    CircuitCoefficients coefficients{};
    DesignConstants constants{};
    DesignResult result{};
    std::optional<RegulatorNeeds> regulator{};  // after the filter, or none
};

// Whether the study of `supply` has `figure`: the regulator's need a regulator, its
// dissipation its output too. A figure not studied is 0 in FigureValues.
bool isStudied(const BuiltSupply& supply, Figure figure);
// The same for a supply after `regulator`, or none.
bool isStudied(const std::optional<RegulatorNeeds>& regulator, Figure figure);

// The figures studied, in their order.
std::vector<Figure> studiedFigures(const BuiltSupply& supply);

// The headroom and the regulator's dissipation from the trough and the output in
// `values` at `loadCurrent`; nothing to do without a regulator. A fault raises.
void setRegulatorFigures(const BuiltSupply& supply, Single loadCurrent, FigureValues& values);

// The supply as built at `deviation`, as a netlist draws it: U2 (the mains in it), C,
// r_tr and r_d of the deviation, its diode drop and frequency, the load current it draws
// (the load U0 ÷ I) and no mains tolerance beyond it. A fault raises.
struct DeviatedSupply {
    DesignInput input{};
    DesignConstants constants{};
    DesignResult result{};
};
DeviatedSupply deviatedSupply(const BuiltSupply& supply, const Deviation& deviation);

// The figures at `deviation`; nothing where the charging path finds no cut-off angle at
// that load or the arithmetic faults.
std::optional<FigureValues> figuresAt(const BuiltSupply& supply, const Deviation& deviation, CutoffSolver& solver);

}  // namespace rectifier::study
