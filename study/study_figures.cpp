#include "study/study_figures.hpp"

#include "arith/runtime_error.hpp"
#include "design/computation.hpp"
#include "design/load_point.hpp"
#include "design/part_ratings.hpp"

namespace rectifier::study {

namespace {

// A figure of the built supply `percent` off its nominal.
Single scaledBy(Single value, Single percent) { return checkedSingle(Extended{value} * (1 + Extended{percent} / 100)); }

// The charging path of the built winding with its resistance and the diode drop of the
// deviation: r_d = Ud ÷ (3 · I0) · m, as the design works it out at the rated current,
// so that the load characteristic is the design's at the nominal.
ChargePath chargePathAt(const BuiltSupply& supply, const Deviation& deviation) {
    const CircuitCoefficients& c = supply.coefficients;
    ChargePath path;
    path.windingResistance = scaledBy(supply.result.windingResistance, deviation[indexOf(Parameter::Resistance)]);
    path.diodeResistance = checkedSingle(
        (Extended{deviation[indexOf(Parameter::DiodeDrop)]} / (Extended{supply.input.loadCurrent} * 3)) * c.pulseCount);
    path.totalResistance = checkedSingle((Extended{c.diodesInPath} * path.diodeResistance) + path.windingResistance);
    return path;
}

// (1 ÷ m + θ ÷ π) · I ÷ (m · f · C): the capacitance formula of the design read for the
// ripple, 2 · Kp · U, in which U cancels.
Single rippleOf(const CircuitCoefficients& c, Single cutoffAngle, Single current, Single frequency,
                Single capacitance) {
    const Extended conduction = (1 / Extended{c.pulseCount}) + (cutoffAngle / Extended{piValue});
    return checkedSingle((conduction / ((Extended{c.pulseCount} * frequency) * capacitance)) * current);
}

FigureValues figuresOrFault(const BuiltSupply& supply, const Deviation& deviation, const LoadPoint& point,
                            const ChargePath& path, const DesignResult& built, CutoffSolver& solver) {
    DesignInput input = supply.input;
    input.loadCurrent = point.current;
    DesignConstants constants = supply.constants;
    constants.diodeDrop = deviation[indexOf(Parameter::DiodeDrop)];
    constants.supplyFrequency = deviation[indexOf(Parameter::Frequency)];
    constants.mainsTolerance = 0;
    // The currents at the load's cut-off angle; the U2 and C this works out are the
    // design's own, not the built ones, and are replaced.
    DesignResult atLoad = designAtCutoff(input, supply.coefficients, constants, path, point.cutoffAngle, solver);
    atLoad.windingVoltage = built.windingVoltage;
    atLoad.filterCapacitance = built.filterCapacitance;
    const PartRatings ratings = computePartRatings(input, supply.coefficients, atLoad, 0, solver);
    const Single ripple = rippleOf(supply.coefficients, point.cutoffAngle, point.current, constants.supplyFrequency,
                                   built.filterCapacitance);
    FigureValues values{};
    values[indexOf(Figure::OutputVoltage)] = point.voltage;
    values[indexOf(Figure::TroughVoltage)] = checkedSingle(Extended{point.voltage} - Extended{ripple} / 2);
    values[indexOf(Figure::Ripple)] = ripple;
    values[indexOf(Figure::CapacitorVoltage)] = ratings.capacitorVoltage;
    values[indexOf(Figure::CapacitorRippleCurrent)] = ratings.capacitorRippleCurrent;
    values[indexOf(Figure::DiodePeakCurrent)] = atLoad.diodePeakCurrent;
    values[indexOf(Figure::WindingCurrent)] = atLoad.windingCurrent;
    values[indexOf(Figure::DiodeReverseVoltage)] = ratings.diodeReverseVoltage;
    values[indexOf(Figure::SurgeCurrent)] = ratings.surgeCurrent;
    setRegulatorFigures(supply, point.current, values);
    return values;
}

// The built winding, capacitor and charging path at `deviation`.
DesignResult builtResultAt(const BuiltSupply& supply, const Deviation& deviation) {
    const ChargePath path = chargePathAt(supply, deviation);
    DesignResult built = supply.result;
    built.windingVoltage = scaledBy(supply.result.windingVoltage, deviation[indexOf(Parameter::Mains)]);
    built.filterCapacitance = scaledBy(supply.result.filterCapacitance, deviation[indexOf(Parameter::Capacitor)]);
    built.windingResistance = path.windingResistance;
    built.diodeResistance = path.diodeResistance;
    built.totalResistance = path.totalResistance;
    return built;
}

}  // namespace

void setRegulatorFigures(const BuiltSupply& supply, Single loadCurrent, FigureValues& values) {
    if (!supply.regulator) return;
    const RegulatorFigures regulator = regulatorFiguresOf(*supply.regulator, values[indexOf(Figure::TroughVoltage)],
                                                          values[indexOf(Figure::OutputVoltage)], loadCurrent);
    values[indexOf(Figure::Headroom)] = regulator.headroom;
    if (regulator.dissipation) values[indexOf(Figure::RegulatorDissipation)] = *regulator.dissipation;
}

DeviatedSupply deviatedSupply(const BuiltSupply& supply, const Deviation& deviation) {
    DeviatedSupply deviated{.input = supply.input, .constants = supply.constants, .result = {}};
    deviated.input.loadCurrent = deviation[indexOf(Parameter::Load)];
    deviated.constants.diodeDrop = deviation[indexOf(Parameter::DiodeDrop)];
    deviated.constants.supplyFrequency = deviation[indexOf(Parameter::Frequency)];
    deviated.constants.mainsTolerance = 0;
    deviated.result = builtResultAt(supply, deviation);
    return deviated;
}

bool isStudied(const std::optional<RegulatorNeeds>& regulator, Figure figure) {
    switch (figure) {
        case Figure::Headroom: return regulator.has_value();
        case Figure::RegulatorDissipation: return regulator && regulator->output;
        default: return true;
    }
}

bool isStudied(const BuiltSupply& supply, Figure figure) { return isStudied(supply.regulator, figure); }

std::vector<Figure> studiedFigures(const BuiltSupply& supply) {
    std::vector<Figure> figures;
    for (std::size_t f = 0; f < figureCount; ++f) {
        if (isStudied(supply, static_cast<Figure>(f))) figures.push_back(static_cast<Figure>(f));
    }
    return figures;
}

std::optional<FigureValues> figuresAt(const BuiltSupply& supply, const Deviation& deviation, CutoffSolver& solver) {
    // Each deviation starts from the model's environment: a fault of the one before is not its own.
    resetArithmeticFaults();
    try {
        const ChargePath path = chargePathAt(supply, deviation);
        const DesignResult built = builtResultAt(supply, deviation);
        const Single peak = peakVoltageOf(supply.coefficients, built);
        const std::optional<LoadPoint> point =
            loadPointAt(deviation[indexOf(Parameter::Load)], peak, supply.input, supply.coefficients, built, solver);
        if (!point) return std::nullopt;
        ChargePath atLoad = path;
        atLoad.paramA = point->paramA;
        return figuresOrFault(supply, deviation, *point, atLoad, built, solver);
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

Deviation centreOf(const Spreads& spreads) {
    Deviation centre{};
    for (std::size_t k = 0; k < parameterCount; ++k) centre[k] = spreads[k].centre;
    return centre;
}

}  // namespace rectifier::study
