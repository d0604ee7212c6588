#pragma once
// The smallest sufficient part of a user's catalogue, or the figure that no part of it
// meets: each need is the value the rule asks the rating to reach.

#include <span>
#include <string_view>
#include <variant>

#include "parts/catalogue.hpp"

namespace rectifier::parts {

struct CapacitorNeeds {
    Single capacitance = 0;    // the nominal that keeps the design's C at the low tolerance, farad
    Single voltage = 0;        // the working voltage with its margin, volt
    Single rippleCurrent = 0;  // at 120 Hz and 85 °C, ampere RMS
};

struct RectifierNeeds {
    Single current = 0;       // the average current times its factor
    Single voltage = 0;       // the reverse voltage times its factor
    Single surgeCurrent = 0;  // the switch-on surge
    Single i2t = 0;           // the first half-cycle's
};

struct TransformerNeeds {
    Single noLoadVoltage = 0;  // U2, open circuit, each winding
    Single current = 0;        // I2, each winding
    Single halves = 1;         // windings of the secondary: windingHalvesOf
};

// A need that no part of the catalogue meets: the rating's name and the value, or with
// each need met by some part but none meeting all, the needs named "together" and 0.
struct Unmet {
    std::string_view rating;
    Single figure = 0;
};

// A catalogue transformer's figures for a secondary of `halves` windings: the rated
// current from the power where only that is given, the no-load voltage from the
// regulation, and the regulation from the no-load voltage.
struct TransformerRatings {
    Single ratedCurrent = 0;   // each winding, ampere
    Single noLoadVoltage = 0;  // volt
    Single power = 0;          // halves · U_FL · I_rated, volt-ampere
    Single regulation = 0;     // percent over full load
};

TransformerRatings ratingsOf(const CatalogueTransformer& transformer, Single halves);

// The part that meets every need, the smallest by its first rating (then the next,
// then its line in the file): capacitance, voltage; current, voltage; power.
std::variant<const CatalogueCapacitor*, Unmet> smallestCapacitor(std::span<const CatalogueCapacitor> parts,
                                                                 const CapacitorNeeds& needs);
std::variant<const CatalogueRectifier*, Unmet> smallestRectifier(std::span<const CatalogueRectifier> parts,
                                                                 const RectifierNeeds& needs);
std::variant<const CatalogueTransformer*, Unmet> smallestTransformer(std::span<const CatalogueTransformer> parts,
                                                                     const TransformerNeeds& needs);

}  // namespace rectifier::parts
