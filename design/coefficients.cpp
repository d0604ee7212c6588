#include "design/coefficients.hpp"

#include <stdexcept>

namespace rectifier {

CircuitCoefficients selectCircuitCoefficients(RectifierKind kind) {
    const Extended rootOfTwo = squareRoot(2);
    switch (kind) {
        case RectifierKind::HalfWave:
            return {.pulseCount = 1, .resistanceCoeff = 2.3f, .diodesInPath = 1, .voltageCoeff = 1, .currentCoeff = 1};
        case RectifierKind::FullWaveCenterTap:
            return {
                .pulseCount = 2, .resistanceCoeff = 4.7f, .diodesInPath = 1, .voltageCoeff = 1, .currentCoeff = 0.5f};
        case RectifierKind::Bridge:
            return {.pulseCount = 2,
                    .resistanceCoeff = 3.5f,
                    .diodesInPath = 2,
                    .voltageCoeff = 1,
                    .currentCoeff = checkedSingle(1 / rootOfTwo)};
        case RectifierKind::Doubler:
            return {.pulseCount = 1,
                    .resistanceCoeff = 0.9f,
                    .diodesInPath = 1,
                    .voltageCoeff = 0.5f,
                    .currentCoeff = checkedSingle(rootOfTwo)};
        case RectifierKind::Dual:
            // Each rail is half of a bridge across the whole winding at 2 · U0: one diode
            // and one half in its path, r_tr half the bridge's at 2 · U0 (3.5 ÷ ⁴√2), and
            // each half carrying both rails' pulses (1 ÷ √2, as the bridge's winding).
            return {.pulseCount = 2,
                    .resistanceCoeff = checkedSingle(Extended{3.5f} / power(2, 0.25L)),
                    .diodesInPath = 1,
                    .voltageCoeff = 1,
                    .currentCoeff = checkedSingle(1 / rootOfTwo)};
    }
    // The dialogue selects a row only for an accepted code (1 to 4); the command line
    // adds the ± supply.
    throw std::invalid_argument("selectCircuitCoefficients: no row for this circuit code");
}

}  // namespace rectifier
