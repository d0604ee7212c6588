#pragma once
// The ratings a designer picks the parts by: the capacitor's lowest working voltage,
// the reverse voltage across one diode and the apparent power of the secondary.

#include "design/design_types.hpp"

namespace rectifier {

struct PartRatings {
    Single noLoadVoltage = 0;        // √2 · U2 ÷ kv, volt: the capacitor charges to it at no load
    Single diodeReverseVoltage = 0;  // volt: √2 · U2 for the bridge, 2 · √2 · U2 for the others
    Single secondaryPower = 0;       // U2 · I2, volt-ampere (both halves for the centre tap)
};

// The ratings of a computed design; a fault of the arithmetic raises.
PartRatings computePartRatings(RectifierKind kind, const CircuitCoefficients& coefficients,
                               const DesignResult& result);

}  // namespace rectifier
