/*
 * Maps a circuit kind to the row of coefficients that scales the later resistance, voltage and
 * current formulas, and throws for a kind that has no row.
 */
#include "design/coefficients.hpp"

#include <stdexcept>

namespace rectifier {

CircuitCoefficients selectCircuitCoefficients(RectifierKind kind) {
    const Extended rootOfTwo = squareRoot(2);
    switch (kind) {
        case RectifierKind::HalfWave:
            return {.pulseCount = 1, .resistanceCoeff = 2.3f, .diodesInPath = 1,
                    .voltageCoeff = 1, .currentCoeff = 1};
        case RectifierKind::FullWaveCenterTap:
            return {.pulseCount = 2, .resistanceCoeff = 4.7f, .diodesInPath = 1,
                    .voltageCoeff = 1, .currentCoeff = 0.5f};
        case RectifierKind::Bridge:
            // The winding carries the pulses of both diode paths, so its RMS current is √2 times
            // one diode's: I0 × D ÷ 2 × √2 = I0 × D × 0.7071.
            return {.pulseCount = 2, .resistanceCoeff = 3.5f, .diodesInPath = 2,
                    .voltageCoeff = 1, .currentCoeff = checkedSingle(1 / rootOfTwo)};
        case RectifierKind::Doubler:
            return {.pulseCount = 1, .resistanceCoeff = 0.9f, .diodesInPath = 1,
                    .voltageCoeff = 0.5f, .currentCoeff = checkedSingle(rootOfTwo)};
    }
    // The dialogue selects a row only for an accepted code (1 to 4).
    throw std::invalid_argument("selectCircuitCoefficients: no row for this circuit code");
}

}  // namespace rectifier
