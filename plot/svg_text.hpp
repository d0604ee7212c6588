#pragma once
// The pieces of SVG text: escaped character data and the numbers of attributes.

#include <string>
#include <string_view>

#include "arith/numeric.hpp"

namespace rectifier {

// `text` with &, <, > and " written as entities, fit for character data and attributes.
std::string escapedXml(std::string_view text);

// A coordinate with two decimals, e.g. "123.46".
std::string coordinateText(double value);

// The shortest decimal that reads back as the same Single, e.g. "12" or "0.15".
std::string shortestText(Single value);

}  // namespace rectifier
