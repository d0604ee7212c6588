#pragma once
// Text broken into lines at its spaces, for the texts a front end lays out itself
// (the help of the command line, the notice of a window too small).

#include <cstddef>
#include <string>
#include <string_view>

namespace rectifier {

// The words of `text` in lines of at most `columns` characters of UTF-8 (one column
// each), `lineBreak` between the lines; a word longer than a line stands alone on it.
std::string wrapAtSpaces(std::string_view text, std::size_t columns, std::string_view lineBreak);

}  // namespace rectifier
