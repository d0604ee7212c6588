#pragma once
// The constants of the design formulas, each the Single nearest to its
// decimal value (their exact values are in the design tests).

#include "arith/numeric.hpp"

namespace rectifier {

inline constexpr Single supplyFrequency = 50;  // f, hertz
inline constexpr Single fluxDensity = 1.4f;    // Bm, tesla (1.39999997615814208984375)
inline constexpr Single diodeDrop = 0.7f;      // forward voltage, volt (0.699999988079071044921875)
inline constexpr Single piValue = 3.14159f;    // π of every formula (3.141590118408203125)

// The usual allowance for the mains either side of nominal, percent.
inline constexpr Single defaultMainsTolerance = 10;

// The three constants of the design computation that a designer may change (the
// supply frequency, the core flux density and the diode forward voltage) and the mains
// tolerance the ratings are worked out for. The defaults are the constants above, so
// a default design is the dialogue's.
struct DesignConstants {
    Single supplyFrequency = rectifier::supplyFrequency;
    Single fluxDensity = rectifier::fluxDensity;
    Single diodeDrop = rectifier::diodeDrop;
    Single mainsTolerance = defaultMainsTolerance;  // percent either side of nominal
};

}  // namespace rectifier
