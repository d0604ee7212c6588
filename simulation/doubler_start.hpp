#pragma once
// Where the doubler's two capacitors start its run at the rated load.

#include <vector>

#include "simulation/netlist.hpp"

namespace rectifier {

// Each half of the doubler is a half-wave rectifier that charges its own capacitor,
// the load current I0 through both in series: each capacitor stands at the output the
// method's half-wave check gives for the design's U2, r_tr, C and I0 (the doubler's own
// A takes the whole U0 and puts it some 17 % high), C1 a quarter of its own ripple
// I0 / (f · C) below it at the start of the cycle, three quarters of a cycle after its
// charge, C2 a quarter above, a quarter after its own. Empty where the check finds no
// output: the netlist's U0 / 2 each then.
std::vector<double> doublerStartState(const SimulationCase& design);

}  // namespace rectifier
