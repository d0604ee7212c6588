#pragma once
// The parts list in text for people: a line a rating, with the figure it was chosen
// from and the margin it leaves, and a note under the ratings that need one.

#include <string>

#include "parts/parts_list.hpp"

namespace rectifier::engine {

// Appends the list to `text`, its numbers rounded to `digits` significant digits.
void appendPartsText(std::string& text, const parts::PartsList& list, const parts::PartsRequest& request, int digits);

}  // namespace rectifier::engine
