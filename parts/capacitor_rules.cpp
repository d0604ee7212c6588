#include "parts/capacitor_rules.hpp"

namespace rectifier::parts {

namespace {

struct Step {
    Single from;
    Single multiplier;
};

constexpr std::array<Step, 5> frequencySteps = {
    {{0, 0.70f}, {50, 0.80f}, {60, 0.85f}, {100, 0.95f}, {ratedRippleFrequency, 1.00f}}};

struct Ceiling {
    Single upTo;
    Single multiplier;
};

constexpr std::array<Ceiling, 4> temperatureSteps = {{{55, 2.0f}, {65, 1.7f}, {75, 1.4f}, {ratedTemperature, 1.0f}}};

}  // namespace

Single lowToleranceCapacitance(Single designCapacitance, Single tolerancePercent) {
    return checkedSingle((Extended{designCapacitance} * 100) / (100 - Extended{tolerancePercent}));
}

Single capacitanceAtLowTolerance(Single nominal, Single tolerancePercent) {
    return checkedSingle((Extended{nominal} * (100 - Extended{tolerancePercent})) / 100);
}

Single capacitorVoltageWanted(Single workingVoltage) {
    return checkedSingle(Extended{workingVoltage} * (1 + Extended{capacitorVoltageMargin} / 100));
}

std::optional<Single> capacitorVoltageClassFor(Single workingVoltage) {
    return smallestAtLeast(capacitorVoltageClasses, capacitorVoltageWanted(workingVoltage));
}

Single frequencyMultiplier(Single rippleFrequency) {
    Single multiplier = frequencySteps.front().multiplier;
    for (const Step& step : frequencySteps) {
        if (step.from <= rippleFrequency) multiplier = step.multiplier;
    }
    return multiplier;
}

Single temperatureMultiplier(Single ambient) {
    for (const Ceiling& step : temperatureSteps) {
        if (ambient <= step.upTo) return step.multiplier;
    }
    return temperatureSteps.back().multiplier;
}

Single rippleRatingFor(Single rippleCurrent, Single rippleFrequency, Single ambient) {
    const Extended multipliers = Extended{frequencyMultiplier(rippleFrequency)} * temperatureMultiplier(ambient);
    return checkedSingle(Extended{rippleCurrent} / multipliers);
}

Single coreTemperatureOf(Single ambient, Single rippleCurrent, Single rippleFrequency, Single ratedRipple) {
    const Extended ratio = (Extended{rippleCurrent} / frequencyMultiplier(rippleFrequency)) / ratedRipple;
    return checkedSingle(Extended{ambient} + (Extended{ratedRippleTemperatureRise} * ratio) * ratio);
}

Single lifeEstimate(Single ratedLife, Single coreTemperature) {
    const Extended doublings = (Extended{ratedTemperature} - coreTemperature) / 10;
    return checkedSingle(Extended{ratedLife} * power(2, doublings));
}

}  // namespace rectifier::parts
