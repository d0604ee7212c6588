#include "simulation/bench_models.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>

#include "arith/preserved_floating_point.hpp"

namespace rectifier {

namespace {

std::string number(double value) {
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

// Four significant digits, for the notes.
std::string figure(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

struct VoltageClass {
    double ratedVoltage;
    double lossTangent;  // tan δ at 120 Hz and 20 °C, up to 1,000 µF
};

// The rated voltages of general-purpose aluminium electrolytics and their dissipation
// factor, as such series' data sheets give them.
constexpr std::array<VoltageClass, 14> voltageClasses = {{{6.3, 0.22},
                                                          {10, 0.19},
                                                          {16, 0.16},
                                                          {25, 0.14},
                                                          {35, 0.12},
                                                          {50, 0.10},
                                                          {63, 0.09},
                                                          {100, 0.08},
                                                          {160, 0.15},
                                                          {200, 0.15},
                                                          {250, 0.15},
                                                          {350, 0.20},
                                                          {400, 0.20},
                                                          {450, 0.20}}};

const VoltageClass& voltageClassFor(double workingVoltage) {
    for (const VoltageClass& c : voltageClasses) {
        if (workingVoltage <= c.ratedVoltage) return c;
    }
    return voltageClasses.back();
}

double leakageFraction(double secondaryPower) {
    if (secondaryPower <= 10) return 0.01;
    if (secondaryPower <= 100) return 0.02;
    if (secondaryPower <= 1000) return 0.03;
    return 0.05;
}

double secondaryPowerOf(const SimulationCase& design) {
    const DesignResult& r = design.result;
    const double halves = design.input.kind == RectifierKind::FullWaveCenterTap ? 2 : 1;
    return halves * static_cast<double>(r.windingVoltage) * r.windingCurrent;
}

// Each capacitor stands the crest of the secondary at high mains without load.
double capacitorWorkingVoltage(const SimulationCase& design) {
    return std::sqrt(2.0) * design.result.windingVoltage * (1 + design.constants.mainsTolerance / 100.0);
}

std::pair<DiodeModel, std::string> diodeOf(const SimulationCase& design) {
    const DiodeChoice& choice = design.parts.diode;
    const double current = design.result.diodeAverageCurrent;
    switch (choice.kind) {
        case DiodeChoice::Kind::Listed: return {choice.model, "the parameters given"};
        case DiodeChoice::Kind::Catalogue:
            for (const CatalogueDiode& diode : diodeCatalogue()) {
                if (diode.name == choice.name)
                    return {diode.model, choice.name + ", " + std::string(diode.description)};
            }
            return {choice.model, choice.name};
        case DiodeChoice::Kind::Fitted: break;
        case DiodeChoice::Kind::Default: {
            const CatalogueDiode& diode = defaultDiodeFor(current);
            const std::string carries =
                current <= diode.ratedCurrent ? ", the smallest class that carries " : ", the largest class, below ";
            return {diode.model, std::string(diode.name) + ", " + std::string(diode.description) + carries +
                                     "the average diode current " + figure(current) + " A"};
        }
    }
    const std::optional<DiodeModel> fitted =
        fitDiodeModel(design.constants.diodeDrop, design.result.diodeResistance, current);
    if (!fitted) {
        throw NetlistError("no diode model has the drop " + number(design.constants.diodeDrop) + " V and the slope " +
                           number(design.result.diodeResistance) + " ohm at " + number(current) + " A");
    }
    return {*fitted, "fitted to the method: the drop " + number(design.constants.diodeDrop) +
                         " V and the slope r_d = " + number(design.result.diodeResistance) +
                         " ohm at the average diode current " + number(current) + " A"};
}

}  // namespace

double estimatedLeakageInductance(double secondaryPower, double voltage, double current, double frequency) {
    return leakageFraction(secondaryPower) * voltage / current / (2 * std::numbers::pi * frequency);
}

double estimatedEsr(double capacitance, double workingVoltage) {
    const double microfarads = capacitance * 1e6;
    const double tangent =
        voltageClassFor(workingVoltage).lossTangent + 0.02 * std::max(0.0, (microfarads - 1000) / 1000);
    return tangent / (2 * std::numbers::pi * 120 * capacitance);
}

BenchModels benchModelsOf(const SimulationCase& design) {
    const PreservedFloatingPoint preserved;  // the estimates' arithmetic is not the design's
    const BenchParts& parts = design.parts;
    const DesignResult& r = design.result;
    auto [diode, diodeNote] = diodeOf(design);
    BenchModels models{.diode = diode,
                       .diodeNote = diodeNote,
                       .leakageInductance = 0,
                       .leakageNote = {},
                       .equivalentSeriesResistance = 0,
                       .capacitorNote = {},
                       .capacitorTolerance = parts.capacitorTolerance};
    const double power = secondaryPowerOf(design);
    if (parts.leakageInductance) {
        models.leakageInductance = *parts.leakageInductance;
        models.leakageNote = "as given";
    } else {
        models.leakageInductance =
            estimatedLeakageInductance(power, r.windingVoltage, r.windingCurrent, design.constants.supplyFrequency);
        models.leakageNote =
            "estimated: " + figure(100 * leakageFraction(power)) + " % of U2/I2 for " + figure(power) + " VA";
    }
    const double working = capacitorWorkingVoltage(design);
    if (parts.equivalentSeriesResistance) {
        models.equivalentSeriesResistance = *parts.equivalentSeriesResistance;
        models.capacitorNote = "ESR as given";
    } else {
        models.equivalentSeriesResistance = estimatedEsr(r.filterCapacitance, working);
        models.capacitorNote = "ESR estimated for an electrolytic of " + figure(voltageClassFor(working).ratedVoltage) +
                               " V (working " + figure(working) + " V)";
    }
    return models;
}

}  // namespace rectifier
