#pragma once
// The high-mains run without load: the bleed it draws, and where its output settles.

#include "simulation/netlist.hpp"

namespace rectifier {

// "No load" draws this fraction of I0: the least a voltmeter or the capacitor's own
// leakage takes. With none, the diodes' exponential law lets the output creep towards
// the crest for ever and no run settles.
inline constexpr double noLoadFraction = 1e-3;

// The output the capacitors settle at with the bleed alone: each charging pulse near
// the crest Vp, through k diodes in series, is i = IS · exp((Vp − V − Vp ω² t² / 2) /
// (k N Vt)), whose charge IS · exp((Vp − V) / (k N Vt)) · √(2π k N Vt / Vp) / ω makes up
// what the bleed takes between pulses. Twice that for the doubler's two capacitors.
// The bleed is a resistance, drawing its fraction of I0 at U0: at the output it stands
// at, more, which the output's own estimate gives it (a few passes settle the logarithm).
double noLoadOutputEstimate(const SimulationCase& design, double mainsFactor);

}  // namespace rectifier
