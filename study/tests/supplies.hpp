#pragma once
// Built supplies for the study's tests: a design of each circuit as the method makes it.

#include "design/coefficients.hpp"
#include "design/computation.hpp"
#include "study/parameters.hpp"
#include "study/study_figures.hpp"

namespace rectifier::study {

inline BuiltSupply builtSupply(RectifierKind kind, Single voltage = 12, Single current = 1, Single ripplePercent = 5) {
    BuiltSupply supply;
    supply.input = {.kind = kind,
                    .outputVoltage = voltage,
                    .loadCurrent = current,
                    .coreFactor = 1,
                    .rippleFraction = checkedSingle(Extended{ripplePercent} / 100)};
    supply.coefficients = selectCircuitCoefficients(kind);
    supply.result = computeDesign(supply.input, supply.coefficients, supply.constants).value();
    // A regulator whose needs the supply meets at the nominal: 3/4 of U0 at its input.
    supply.regulator = RegulatorNeeds{.minimumInput = checkedSingle(Extended{voltage} * 3 / 4),
                                      .output = checkedSingle(Extended{voltage} / 2)};
    return supply;
}

// ±10 % mains, −20/+50 % capacitance, ±15 % winding resistance, 0.6 to 1.1 V drop,
// 0.8 to 1.2 times the rated load, 49 to 51 Hz.
inline Spreads typicalSpreads(const BuiltSupply& supply, Distribution distribution = Distribution::Uniform) {
    const Single i0 = supply.input.loadCurrent;
    return {Spread{-10, 0, 10, distribution},
            Spread{-20, 0, 50, distribution},
            Spread{-15, 0, 15, distribution},
            Spread{0.6f, 0.85f, 1.1f, distribution},
            Spread{checkedSingle(Extended{i0} * Extended{0.8}), i0, checkedSingle(Extended{i0} * Extended{1.2}),
                   distribution},
            Spread{49, 50, 51, distribution}};
}

inline Deviation nominalOf(const BuiltSupply& supply) {
    return {0, 0, 0, supply.constants.diodeDrop, supply.input.loadCurrent, supply.constants.supplyFrequency};
}

inline constexpr RectifierKind allCircuits[] = {RectifierKind::HalfWave, RectifierKind::FullWaveCenterTap,
                                                RectifierKind::Bridge, RectifierKind::Doubler};

}  // namespace rectifier::study
