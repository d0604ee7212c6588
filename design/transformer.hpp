#pragma once
// The transformer as a catalogue lists it, and the figures that compare a design with
// it: the winding's resistance from its full-load and no-load voltages, the voltage a
// catalogue would list for the design's winding, and the mains side.

#include <optional>

#include "design/design_types.hpp"

namespace rectifier {

// What a maker's regulation percentage is taken over.
enum class RegulationBase {
    FullLoad,  // (U_NL − U_FL) ÷ U_FL
    NoLoad,    // (U_NL − U_FL) ÷ U_NL
};

// A winding (or each half of a centre-tapped one) as its catalogue gives it.
struct CatalogueWinding {
    Single ratedVoltage = 0;   // U_FL, volt RMS at the rated current
    Single ratedCurrent = 0;   // I_rated, ampere RMS
    Single noLoadVoltage = 0;  // U_NL, volt RMS with nothing drawn
};

// U_NL from U_FL and a regulation of `percent` over `base`: U_FL · (1 + p ÷ 100), or
// U_FL ÷ (1 − p ÷ 100), the fraction not rounded on the way (it is no figure of its own).
Single noLoadVoltageOf(Single ratedVoltage, Single percent, RegulationBase base);

// U_FL of a winding of `noLoadVoltage` with a regulation of `percent` over full load:
// U_NL ÷ (1 + p ÷ 100), the inverse of noLoadVoltageOf.
Single fullLoadVoltageOf(Single noLoadVoltage, Single percent);

// I_rated from the rated power of the whole secondary, shared by `halves` windings of
// U_FL each (windingHalvesOf).
Single ratedCurrentOf(Single ratedPower, Single ratedVoltage, Single halves);

// The windings of the secondary a transformer's rating is shared by: 2 for the centre
// tap and the ± supply (each half a winding of U2), else 1.
Single windingHalvesOf(RectifierKind kind);

// The source resistance the catalogue data imply, R = (U_NL − U_FL) ÷ I_rated, ohm.
Single windingResistanceOf(const CatalogueWinding& winding);

// What a catalogue would list for the design's own winding: U2 less the drop of r_tr
// at I2, and the regulation that implies, percent over that full-load voltage.
struct RatedLoadFigures {
    Single windingVoltageAtRatedLoad = 0;  // U2 − I2 · r_tr, volt
    Single regulation = 0;                 // (U2 − U_FL) ÷ U_FL · 100
};

RatedLoadFigures ratedLoadFiguresOf(const DesignResult& result);

// Whether the catalogue's transformer delivers the design: its no-load voltage reaches
// the open-circuit U2 the design needs, and its rated current the winding current I2.
bool deliversDesign(const CatalogueWinding& winding, const DesignResult& result);

// The mains side of an ideal transformer (its magnetising current and losses left out).
struct MainsSide {
    Single turnsRatio = 0;      // U_mains ÷ U2 (to each half of a centre-tapped winding)
    Single primaryCurrent = 0;  // ampere RMS: the secondary's ampere-turns carried over
    Single primaryPower = 0;    // U_mains · I_primary, volt-ampere
};

// The primary of a design fed from `mainsVoltage` (volt RMS). The primary carries what
// the secondary's ampere-turns ask of it: for half-wave only its alternating part
// (√(I2² − I0²)), for the centre tap both halves' pulses (√2 · I2), for the ± supply the
// end-to-end current of its two halves (2 · I2), else I2.
MainsSide mainsSideOf(Single mainsVoltage, const DesignInput& input, const DesignResult& result);

}  // namespace rectifier
