#pragma once
// The ± supply with an unbalanced load. One winding and two equal capacitors serve both
// rails, so the design is made for the heavier rail (I0 its current), which sets U2, r_tr
// and C; the lighter rail is what those parts deliver at its own current (the check).
// Each half of the winding carries one pulse of each rail every cycle.

#include <optional>

#include "design/computation.hpp"

namespace rectifier {

struct LighterRail {
    Single voltage = 0;          // U at the lighter rail's current, volt
    Single rippleFraction = 0;   // Kp the capacitor gives there
    Single windingCurrent = 0;   // each half: √(Irms_heavy² + Irms_light²), ampere RMS
    Single diodeRmsCurrent = 0;  // of the lighter rail's diodes, ampere
};

// The lighter rail of the ± supply designed as `heavy` for the heavier current I0, its
// own current `current` (at most I0, greater than 0); nothing where the check finds no
// cut-off angle. A fault of the arithmetic raises.
std::optional<LighterRail> lighterRailOf(const DesignInput& heavyInput, const DesignResult& heavy, Single current,
                                         const CircuitCoefficients& circuit, const DesignConstants& constants);

}  // namespace rectifier
