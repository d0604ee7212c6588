#pragma once
// The supply as built: the parts the list chose read back through the check (the
// method the other way round) with the transformer's catalogue figures and the
// capacitor at its low tolerance, and the parts that do not hold what it asks of them.

#include <memory>
#include <string>
#include <vector>

#include "engine/sweep.hpp"

namespace rectifier::engine {

// The check of the chosen transformer (its no-load voltage, and its resistance from
// its full-load voltage and rated current) and capacitor (at its low tolerance), at the
// design's load current; nothing without a chosen capacitor and transformer.
std::shared_ptr<const ComputedDesign> asBuiltOf(const ComputedDesign& design, CutoffSolver& solver);

// A line for each part whose rating the supply as built exceeds, and for a ripple
// above the permitted one.
std::vector<std::string> asBuiltWarnings(const ComputedDesign& design);

}  // namespace rectifier::engine
