#pragma once
// The winding voltage and the filter capacitance the bench asks for, with the capacitor
// at its lowest, C · (1 − tolerance): the average output at the rated load within 0.5 %
// of U0, and the peak-to-peak ripple within 2 % below the permitted 2 · Kp · U0 (the
// smallest capacitance that meets it).

#include "simulation/simulator.hpp"
#include "simulation/steady_state.hpp"

namespace rectifier {

inline constexpr int maximumRefinementRuns = 12;

struct RefinementOutcome {
    std::optional<Refinement> refinement;
    std::string error;
};

// Secant steps on (U2, ln C) together (Broyden's update of the slopes), from the method's
// design, whose run at nominal C is `nominal`. Every design tried has its U2 and C rounded
// to Single, as a netlist file gives them. The figures of the refinement are those of
// the lowest capacitor; its surge and high-mains runs are the caller's.
RefinementOutcome refineDesign(NgspiceLibrary& library, const SimulationCase& design, const SettledRun& nominal,
                               const RunPlan& plan);

// Whether figures meet the targets of the refinement.
bool meetsTargets(const SimulatedFigures& figures, double outputVoltage, double permittedRipple);

}  // namespace rectifier
