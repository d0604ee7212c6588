#pragma once
// The records of the design: its answers, the circuit's coefficients and the computed
// quantities. Every number is a Single; all are zero until the phase that owns them
// writes them.

#include "arith/numeric.hpp"
#include "design/constants.hpp"

namespace rectifier {

// The circuit, by its menu code. The ± supply has no menu code: the dialogue offers
// codes 1 to 4 only.
enum class RectifierKind {
    HalfWave = 1,
    FullWaveCenterTap = 2,
    Bridge = 3,
    Doubler = 4,
    Dual = 5,  // ± supply: a centre-tapped winding and a bridge, +U0 and −U0 about the tap
};

// The five answers of the design dialogue.
struct DesignInput {
    RectifierKind kind = RectifierKind::HalfWave;
    Single outputVoltage = 0;   // U0, volt, greater than 0
    Single loadCurrent = 0;     // I0, ampere, greater than 0
    Single coreFactor = 0;      // s: 1 for ШЛ and ОЛ, 2 for ПЛ
    Single rippleFraction = 0;  // Kp: the percentage typed (at least 1) divided by 100
};

// The row of the chosen circuit in the coefficient table.
struct CircuitCoefficients {
    Single pulseCount = 0;       // m
    Single resistanceCoeff = 0;  // k_r
    Single diodesInPath = 0;     // n
    Single voltageCoeff = 0;     // kv
    Single currentCoeff = 0;     // kc
};

// The computed design.
struct DesignResult {
    Single windingResistance = 0;    // r_tr, ohm
    Single diodeResistance = 0;      // r_d, ohm
    Single totalResistance = 0;      // r, ohm
    Single paramA = 0;               // A
    Single cutoffAngle = 0;          // θ, radian
    Single denomX = 0;               // X = sin θ − θ cos θ
    Single coeffF = 0;               // F, peak-current coefficient
    Single coeffB = 0;               // B, winding-voltage coefficient
    Single coeffD = 0;               // D, RMS-current coefficient
    Single windingVoltage = 0;       // U2, volt
    Single diodePeakCurrent = 0;     // Imax, ampere
    Single diodeRmsCurrent = 0;      // Irms, ampere
    Single diodeAverageCurrent = 0;  // Iavg, ampere
    Single windingCurrent = 0;       // I2, ampere
    Single filterCapacitance = 0;    // C, farad
};

}  // namespace rectifier
