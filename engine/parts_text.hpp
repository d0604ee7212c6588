#pragma once
// The parts list in text for people: a line a rating, with the figure it was chosen
// from and the margin it leaves, and a note under the ratings that need one.

#include <string>
#include <vector>

#include "parts/parts_list.hpp"

namespace rectifier::engine {

// A rating of a part as the list shows it: the rating and the figure it was chosen from,
// each a rounded number of `unit`, the margin in percent, and the notes under it.
struct PartsRating {
    std::string label;
    std::string value;
    std::string figure;
    std::string unit;
    std::string margin;
    std::vector<std::string> notes{};
};

// A part of the list: its heading ("capacitor, E6 series"), the notes of the part as a
// whole (the inrush limiter's), and its ratings.
struct PartsEntry {
    std::string heading;
    std::vector<std::string> notes{};
    std::vector<PartsRating> ratings{};
};

// The list's parts in their order, their numbers rounded to `digits` significant digits.
std::vector<PartsEntry> partsEntries(const parts::PartsList& list, const parts::PartsRequest& request, int digits);

// Appends the list to `text`, its numbers rounded to `digits` significant digits.
void appendPartsText(std::string& text, const parts::PartsList& list, const parts::PartsRequest& request, int digits);

}  // namespace rectifier::engine
