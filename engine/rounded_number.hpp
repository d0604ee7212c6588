#pragma once
// Numbers for people: rounded to the significant digits the method can stand behind.

#include <string>

#include "arith/numeric.hpp"

namespace rectifier::engine {

// The significant digits of text output unless --digits says otherwise.
inline constexpr int defaultDigits = 4;

// `value` rounded to `digits` significant digits (1 to 9), written without an exponent
// from 1e-5 up to 1e15 and with trailing zeros after the point dropped: 12.33,
// 12550, 0.0006319, 1.5e+20.
std::string roundedText(Single value, int digits);

}  // namespace rectifier::engine
