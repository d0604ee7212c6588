#pragma once
// The supply as built: the parts the list chose read back through the check (the
// method the other way round) with the transformer's catalogue figures and the
// capacitor at its low tolerance, and the parts that do not hold what it asks of them.

#include <memory>
#include <string>
#include <vector>

#include "engine/sweep.hpp"
#include "simulation/bench_parts.hpp"

namespace rectifier::engine {

// The check of the chosen transformer (its no-load voltage, and its resistance from
// its full-load voltage and rated current) and capacitor (at its low tolerance), at the
// design's load current; nothing without a chosen capacitor and transformer. Its bench
// (asBuiltBench) is that of the chosen parts.
std::shared_ptr<const ComputedDesign> asBuiltOf(const ComputedDesign& design, CutoffSolver& solver);

// The simulation bench of the chosen parts: the diode of the built-in class nearest to
// the chosen rectifier's (each diode of a bridge carries half its rated current) unless
// `--diode` names one; the ESR of the chosen capacitor, its catalogue row's, else the
// one `--esr` gives, else the estimate for its capacitance and rated voltage; the
// capacitor drawn as the check takes it, at its low tolerance.
BenchParts asBuiltBench(const BenchParts& given, const parts::PartsList& list);

// The diode class of the bench that stands for a rectifier part rated `current` with
// `diodesPerPart` diodes (4 for a bridge, each carrying half the part's current).
const CatalogueDiode& benchDiodeFor(Single current, Single diodesPerPart);

// A line for each part whose rating the supply as built exceeds, and for a ripple
// above the permitted one.
std::vector<std::string> asBuiltWarnings(const ComputedDesign& design);

// The parts list's warnings, then its supply's as built: the parts warnings of the records.
std::vector<std::string> partsAndAsBuiltWarnings(const ComputedDesign& design);

}  // namespace rectifier::engine
