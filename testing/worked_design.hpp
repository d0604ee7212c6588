#pragma once
// The worked design of a circuit that the tests of the ratings and the parts compute
// their figures from: 12 V, 1 A, ШЛ, 5 % ripple, the built-in constants. Header only:
// the tests that include it link the design layer.

#include "design/coefficients.hpp"
#include "design/computation.hpp"

namespace rectifier::test_support {

struct WorkedDesign {
    DesignInput input{};
    CircuitCoefficients coefficients{};
    DesignResult result{};
};

inline WorkedDesign workedDesign(RectifierKind kind) {
    resetArithmeticFaults();
    WorkedDesign design;
    design.input = {.kind = kind,
                    .outputVoltage = 12,
                    .loadCurrent = 1,
                    .coreFactor = 1,
                    .rippleFraction = checkedSingle(Extended{5} / 100)};
    design.coefficients = selectCircuitCoefficients(kind);
    design.result = computeDesign(design.input, design.coefficients).value();
    return design;
}

}  // namespace rectifier::test_support
