#pragma once
// Text from outside (an option's value, a file name, a simulator's message) made fit
// for a line on the terminal.

#include <string>
#include <string_view>

namespace rectifier::engine {

// The text with its control characters (an escape sequence, a line end) written as
// \xNN, so that they act on nothing and the line stays one line.
std::string printableText(std::string_view text);

}  // namespace rectifier::engine
