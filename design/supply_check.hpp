#pragma once
// The method read the other way: what a supply built from given parts delivers. The
// rectified voltage U at the load current I is the one for which the method's own
// relations hold, U = cos θ · √2 · U2 ÷ kv with tan θ − θ = A = π · I · r ÷ (U · m),
// and the ripple is the one the method's capacitance formula gives for the given C.

#include <optional>

#include "design/computation.hpp"

namespace rectifier {

// The parts of a supply.
struct SupplyParts {
    Single windingVoltage = 0;    // U2, volt RMS, open circuit (each half for centre tap and ± supply)
    WindingResistance winding{};  // r_tr given, or the method's estimate from the core factor and U · I
    Single coreFactor = 1;        // s, for the estimate
    Single capacitance = 0;       // C, farad (each of the two of the doubler and the ± supply)
    Single loadCurrent = 0;       // I, ampere, greater than 0
};

// The check stops when tan θ − θ lies within this fraction of A: a hundredth of the
// design solver's 1 %, so that U is the root of the relations to some 0.005 %, well
// inside the 1 % with which a design's own θ meets them.
inline constexpr Single checkStopTolerance = 0.0001f;

// The bisection halves an angle bracket of Singles; it ends, the test unmet, when the
// bracket can be halved no more, and no root needs more passes than this.
inline constexpr int maximumCheckPasses = 200;

// The supply read as a design: `input` holds U (the output found), I, s and the ripple
// fraction Kp the given C makes; `figures` the charging path at U, the cut-off angle and
// the results worked from them, with U2 and C the given ones; `passes` the bisection's.
struct SupplyCheck {
    DesignInput input{};
    DesignFigures figures{};
    int passes = 0;
};

// What the parts deliver in the circuit `kind`, or nothing where no cut-off angle up to
// the design solver's 64° meets the relations (the drops of the path take too much of
// the peak). The bisection is on θ over (0, 64°]: each pass takes the midpoint θ of the
// bracket (assigned), U = cos θ · peak (assigned), r and A at U and I as the design
// computes them, g = tan θ − θ and e = (g − A) ÷ A (assigned), and stops when
// |e| < checkStopTolerance; a positive e moves the upper end to θ, else the lower end.
// e grows with θ: (tan θ − θ) · cos θ = sin θ − θ cos θ grows, and r does not grow as U
// falls. A fault of the arithmetic raises.
std::optional<SupplyCheck> checkSupply(RectifierKind kind, const SupplyParts& parts, const CircuitCoefficients& circuit,
                                       const DesignConstants& constants);

// Kp the capacitance C gives at U, I and θ: the design's capacitance formula solved for
// the ripple, ((1 ÷ m + θ ÷ π) ÷ (2 · m · f · C · U)) · I.
Single rippleFractionOf(Single capacitance, Single voltage, Single current, Single cutoffAngle,
                        const CircuitCoefficients& circuit, const DesignConstants& constants);

}  // namespace rectifier
