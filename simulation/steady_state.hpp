#pragma once
// The runs of a netlist in the library: to the steady state, stopping once the cycle
// averages of the output have settled, or for a fixed number of cycles.

#include <optional>
#include <string>
#include <vector>

#include "simulation/netlist.hpp"
#include "simulation/simulator.hpp"

namespace rectifier {

class NgspiceLibrary;

// The relative distance from the steady state at which a run counts as settled: the
// step between the last two cycle averages and the geometric rest it points to.
inline constexpr double settlingTolerance = 1e-4;

struct RunPlan {
    int stepsPerCycle = stepsPerCycle;
    int maximumCycles = maximumRunCycles;
    double tolerance = settlingTolerance;
    int fixedCycles = 0;  // when above 0: exactly so many cycles, the last measuredCycles measured
    // The ratio of the steps of a like run whose end this one starts from (another mains,
    // winding or capacitance): two cycles of its own can then confirm the start, or jump.
    std::optional<double> knownRatio{};
};

struct SettledRun {
    std::optional<SimulatedFigures> figures;
    std::optional<double> outputPeak;    // the highest output voltage of the measured cycles
    std::optional<double> outputTrough;  // the lowest
    int cycles = 0;                      // simulated
    std::string error;
    std::vector<double> endState{};  // the capacitors' voltages at the end of the run
    // The ratio of the steps of its approach (the one a jump took, else that of its first
    // three cycles), for a like run that starts from its end; none where it showed none.
    std::optional<double> ratio{};
};

// The time step a design's figures need: at least 400 steps a cycle, and at least 100
// over the diodes' conduction of 2 θ a pulse. The ripple is the figure that asks for
// them: its low point is the corner where a diode starts to conduct, which 200 steps
// a cycle miss by a unit of its third digit.
int stepsPerCycleFor(const SimulationCase& design);

// Whether three successive cycle averages show the run within `tolerance` (relative)
// of its steady state: the last step, and the geometric rest it points to (the steps
// shrinking by their last ratio, taken as 0.95 when above), both within the tolerance.
bool hasSettled(double before, double previous, double latest, double tolerance);

// The same for two cycle averages and a ratio of the steps known from before.
bool hasSettledAtRatio(double previous, double latest, double ratio, double tolerance);

SettledRun runSteadyState(NgspiceLibrary& library, const Netlist& netlist, const RunPlan& plan);

// The conditions of a design's run at the rated load: its own, the doubler's capacitors
// starting where each half's own output puts them.
RunConditions nominalConditionsOf(const SimulationCase& design);

struct PeakRun {
    std::optional<double> peak;
    std::string error;
};

// The highest D1 current of the first `cycles` cycles of the run (a fraction of one
// where the current's pulse lies within it).
PeakRun runPeakDiodeCurrent(NgspiceLibrary& library, const Netlist& netlist, double cycles, int steps);

}  // namespace rectifier
