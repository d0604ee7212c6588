#pragma once
// What varies in a study of a built supply: the mains, the filter capacitance, the
// winding resistance, the diode drop, the load current and the supply frequency, each
// over its spread, and how a sample is drawn from it.

#include <array>
#include <cstddef>
#include <string_view>

#include "arith/numeric.hpp"

namespace rectifier::study {

enum class Parameter { Mains, Capacitor, Resistance, DiodeDrop, Load, Frequency };

inline constexpr std::size_t parameterCount = 6;

// The names of the parameters as the outputs give them, and their units: the first
// three are percent off nominal, the others the quantity itself.
inline constexpr std::array<std::string_view, parameterCount> parameterKeys = {
    "mains", "capacitance", "winding_resistance", "diode_drop", "load_current", "frequency"};
inline constexpr std::array<std::string_view, parameterCount> parameterUnits = {"%", "%", "%", "V", "A", "Hz"};

enum class Distribution {
    Uniform,  // flat from the low end to the high end
    Normal,   // about the centre, each end 3 sigma away (split where they are not symmetric)
};

// The values a parameter takes: low <= centre <= high. The centre is the nominal of a
// tolerance (0 %) or the middle of a range.
struct Spread {
    Single low = 0;
    Single centre = 0;
    Single high = 0;
    Distribution distribution = Distribution::Uniform;
};

using Spreads = std::array<Spread, parameterCount>;

// One value of every parameter: a corner or a sample.
using Deviation = std::array<Single, parameterCount>;

inline std::size_t indexOf(Parameter parameter) { return static_cast<std::size_t>(parameter); }

// Every parameter at its centre.
Deviation centreOf(const Spreads& spreads);

}  // namespace rectifier::study
