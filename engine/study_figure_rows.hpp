#pragma once
// The figures of a tolerance study named as the design's figures are: the study knows
// its figures by an enum alone, and each is a row of the one table of figures
// (figures.cpp, `studied`), whose key and unit the study's outputs and options take.

#include <optional>
#include <string>
#include <string_view>

#include "engine/figures.hpp"

namespace rectifier::engine {

// The row of `figure`; raises std::logic_error where the table has none (a test holds
// every figure to one row).
const Figure& studyFigureRow(study::Figure figure);

// Its key ("trough_voltage"), and its unit without the inputs it names ("V peak to peak",
// not "V peak to peak ({ripple} %)", which is the design's permitted ripple).
std::string_view studyFigureKey(study::Figure figure);
std::string studyFigureUnit(study::Figure figure);

// The study's figure of that key, or none.
std::optional<study::Figure> studyFigureNamed(std::string_view key);

}  // namespace rectifier::engine
