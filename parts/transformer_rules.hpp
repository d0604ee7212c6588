#pragma once
// How the transformer is ordered: the next standard VA size, and the full-load secondary
// a catalogue lists, from the open-circuit voltage the design needs and a regulation
// typical of that size, rounded up to a standard secondary.

#include <optional>
#include <span>

#include "design/transformer.hpp"
#include "parts/standard_values.hpp"

namespace rectifier::parts {

// A standard size and the regulation typical of small mains transformers of it,
// percent over the full-load voltage: (U_NL − U_FL) ÷ U_FL · 100.
struct TransformerSize {
    Single power;       // volt-ampere
    Single regulation;  // percent
};

// 5 VA to 500 VA.
std::span<const TransformerSize> transformerSizes();

// The secondary to order from the standard sizes: the smallest size whose power covers
// `secondaryPower` and whose current at the standard secondary covers `windingCurrent`.
struct StandardTransformer {
    TransformerSize size{};
    Single fullLoadVoltage = 0;  // the figure: U2 at full load with the size's regulation
    Single secondary = 0;        // the standard secondary to order, volt at full load
    Single ratedCurrent = 0;     // size ÷ (halves · secondary), ampere per winding
};

// The secondary is `halves` windings of U2 each (2 for a centre tap), I2 each; none
// where no standard size or secondary is enough.
std::optional<StandardTransformer> standardTransformerFor(Single windingVoltage, Single windingCurrent,
                                                          Single secondaryPower, Single halves);

}  // namespace rectifier::parts
