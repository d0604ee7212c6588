#pragma once
// The tests that the design answers must pass, and the values they give, whichever
// front end the answers come from.

#include <optional>
#include <string_view>

#include "design/design_types.hpp"

namespace rectifier {

// The circuit whose menu code equals `code` exactly, tried in the order 1 to 4.
std::optional<RectifierKind> circuitOfMenuCode(Single code);

// The core factor of a core type (code page 866 text, compared byte for byte): 1 for
// ШЛ and ОЛ, 2 for ПЛ, none for any other text.
std::optional<Single> coreFactorOf(std::string_view core);

// The test of the voltage and the current: greater than 0.
bool isPositive(Single number);
// The test of the ripple percentage: not less than 1, with no upper limit.
bool isAtLeastOnePercent(Single percent);

// Kp: the accepted percentage divided by 100, assigned.
Single rippleFractionOf(Single percent);

}  // namespace rectifier
