#pragma once
// The parts of the simulation bench as a user configures them: the diode, the
// transformer's leakage inductance, the capacitor's ESR and tolerance. What is not
// given is estimated from the design (simulation/bench_models.hpp).

#include <optional>
#include <string>

#include "simulation/diode_choice.hpp"

namespace rectifier {

inline constexpr double defaultCapacitorTolerance = 0.2;

struct BenchParts {
    DiodeChoice diode{};
    std::optional<double> leakageInductance{};              // henry, referred to the secondary
    std::optional<double> equivalentSeriesResistance{};     // ohm, of each filter capacitor
    double capacitorTolerance = defaultCapacitorTolerance;  // fraction either side of C
    // A transformer of the user's catalogue that the winding's voltage and resistance are
    // of ("T1, catalogue line 2"), or empty: the method's.
    std::string transformerSource{};
};

}  // namespace rectifier
