#pragma once
// What a design says beyond the method's own figures: which winding resistance it
// used and whether the catalogue's transformer delivers it, the voltage a catalogue
// would list for its winding, the ripple's trough and the regulator's headroom, the
// mains side, and each rail of the ± supply.

#include <optional>
#include <string_view>

#include "design/cutoff_solver.hpp"
#include "design/dual_supply.hpp"
#include "design/headroom.hpp"
#include "design/transformer.hpp"

namespace rectifier::engine {

// Where r_tr comes from.
enum class ResistanceSource { CoreEstimate, Given, Catalogue };

// The transformer as the request gives it: nothing (the core estimate), its measured
// resistance, or its catalogue data, from which the resistance is worked out: the rated
// voltage, the rated current or power, the no-load voltage or the regulation.
struct TransformerData {
    ResistanceSource source = ResistanceSource::CoreEstimate;
    Single resistance = 0;               // given, or worked out by resolveTransformer, ohm
    CatalogueWinding catalogue{};        // with ResistanceSource::Catalogue, completed by resolveTransformer
    std::optional<Single> ratedPower{};  // volt-ampere of the whole secondary, for the rated current
    std::optional<Single> regulation{};  // percent, for the no-load voltage
    RegulationBase regulationBase = RegulationBase::FullLoad;
};

// The catalogue data of `transformer` completed for the circuit `kind` (the rated power
// shared by two halves for the centre tap and the ± supply) and its resistance worked
// out; nothing to do for the other sources. A fault of the arithmetic raises.
void resolveTransformer(TransformerData& transformer, RectifierKind kind);

// The request's inputs beyond the method's: the transformer, the negative rail's current
// of the ± supply (0: as the positive one's), the mains voltage, the capacitor's low
// tolerance and the regulator.
struct SupplyInputs {
    TransformerData transformer{};
    Single negativeCurrent = 0;
    std::optional<Single> mainsVoltage{};
    Single capacitorTolerance = defaultCapacitorLowTolerance;  // percent below nominal
    std::optional<RegulatorNeeds> regulator{};
};

// The ± supply's two rails, each at its own current.
struct RailFigures {
    Single positiveVoltage = 0;
    Single positiveRipple = 0;   // peak to peak, volt
    Single negativeVoltage = 0;  // its magnitude
    Single negativeRipple = 0;
};

struct SupplyFigures {
    ResistanceSource source = ResistanceSource::CoreEstimate;
    RatedLoadFigures ratedLoad{};
    std::optional<bool> delivers{};  // with catalogue data
    TroughFigures trough{};
    std::optional<RegulatorFigures> regulator{};
    std::optional<MainsSide> mains{};
    std::optional<RailFigures> rails{};  // the ± supply
};

std::string_view resistanceSourceName(ResistanceSource source);

// The current a design is made for: the heavier rail's of a ± supply (the positive one
// carries `current`, the negative one `negativeCurrent`, 0 for the same), else `current`.
Single designedRailCurrent(Single current, Single negativeCurrent);

// The lighter rail of an unbalanced ± supply designed as `input`/`result` for the heavier
// one; nothing for another circuit, a balanced load, or no cut-off angle at its current.
std::optional<LighterRail> lighterRailFor(const SupplyInputs& inputs, Single positiveCurrent, const DesignInput& input,
                                          const CircuitCoefficients& coefficients, const DesignConstants& constants,
                                          const DesignResult& result);

// The figures of a computed design (or checked supply) `input`/`result`, made for
// `input.loadCurrent`; the ± supply's positive rail carries `positiveCurrent` and its
// lighter rail is `lighter`. A fault of the arithmetic raises.
SupplyFigures computeSupplyFigures(const SupplyInputs& inputs, Single positiveCurrent,
                                   const std::optional<LighterRail>& lighter, const DesignInput& input,
                                   const CircuitCoefficients& coefficients, const DesignConstants& constants,
                                   const DesignResult& result, CutoffSolver& solver);

}  // namespace rectifier::engine
