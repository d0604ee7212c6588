#pragma once
// The models the bench's netlist holds for a design, and why: the parts given, or the
// estimates of a typical part where they are not.

#include <string>

#include "simulation/netlist.hpp"

namespace rectifier {

struct BenchModels {
    DiodeModel diode;
    std::string diodeNote;     // which diode, and why this one
    double leakageInductance;  // henry, of the (each half of the) secondary
    std::string leakageNote;
    double equivalentSeriesResistance;  // ohm, of each filter capacitor
    std::string capacitorNote;
    double capacitorTolerance;  // fraction
};

// The leakage inductance of a transformer of `secondaryPower` VA whose secondary gives
// `voltage` V RMS at `current` A RMS: the leakage reactance a fraction of the rated
// impedance U2 / I2 by power class (1 % to 10 VA, 2 % to 100 VA, 3 % to 1 kVA, 5 % above).
double estimatedLeakageInductance(double secondaryPower, double voltage, double current, double frequency);

// The ESR of a general-purpose aluminium electrolytic of `capacitance` F rated for the
// smallest standard voltage at or above `workingVoltage`: tan δ / (2π · 120 Hz · C),
// tan δ by rated voltage, 0.02 more for every 1,000 µF above 1,000 µF.
double estimatedEsr(double capacitance, double workingVoltage);

// Raises NetlistError where the fitted diode has no model through the design's point.
BenchModels benchModelsOf(const SimulationCase& design);

}  // namespace rectifier
