#pragma once
// The bench's diode as a user names it: a model of the built-in set, a SPICE parameter
// list ("IS=7.03n N=1.81 RS=0.034"), "fitted" for the model that goes through the
// method's own drop and slope, or by default the smallest silicon rectifier class that
// carries the design's average diode current.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "simulation/diode_model.hpp"

namespace rectifier {

// A parameter of a listed model: its SPICE name and the values accepted, unit included.
struct DiodeParameterRange {
    std::string_view name;
    double lowest;
    double highest;
    std::string_view unit;
};

// IS, N and RS (required), then the optional ones in the order of DiodeExtra.
inline constexpr std::array<DiodeParameterRange, 3 + diodeExtraCount> diodeParameterRanges = {{
    {"IS", 1e-18, 1e-2, " A"},
    {"N", 0.5, 4, ""},
    {"RS", 0, 100, " ohm"},
    {"CJO", 0, 1e-6, " F"},
    {"M", 0.1, 0.9, ""},
    {"VJ", 0.1, 2, " V"},
    {"BV", 1, 1e5, " V"},
    {"IBV", 1e-15, 10, " A"},
    {"TT", 0, 1e-3, " s"},
}};

// A model of the built-in set: a typical part of its kind and current class.
struct CatalogueDiode {
    std::string_view name;         // as --diode takes it
    std::string_view description;  // what part it stands for, in the netlist's comment
    double ratedCurrent;           // the class's average forward current, ampere
    bool defaultClass;             // a silicon rectifier the default may choose
    DiodeModel model;
};

std::span<const CatalogueDiode> diodeCatalogue();

// The smallest default class whose rated current is at least `averageCurrent`; the
// largest when none is.
const CatalogueDiode& defaultDiodeFor(double averageCurrent);

struct DiodeChoice {
    enum class Kind { Default, Fitted, Catalogue, Listed };
    Kind kind = Kind::Default;
    std::string name{};  // the built-in model's name
    DiodeModel model{};  // of a built-in or listed model
};

struct DiodeChoiceReading {
    std::optional<DiodeChoice> choice;
    std::string error;  // one line naming the parameter or the word at fault
};

// "fitted", a built-in name, or a parameter list NAME=VALUE separated by blanks or
// commas, names in either case, values with SPICE's scale suffixes (T G MEG K M MIL U N
// P F, M being milli) and any unit letters after them.
DiodeChoiceReading readDiodeChoice(std::string_view text);

// "IS=7.03e-09 N=1.81 RS=0.034 ...": the parameters of a .model line, shortest decimals.
std::string modelParameters(const DiodeModel& model);

}  // namespace rectifier
