#pragma once
// The input statement: the prompt and "? ", a reply read with the line editor, its
// conversion into one field, and "Redo from start" until the field is valid.

#include <string>
#include <string_view>

#include "arith/numeric.hpp"
#include "arith/source_location.hpp"
#include "console/screen.hpp"

namespace rectifier {

// Input past end of file, located at `where`, when the replies end first.
Single readNumberField(Screen& screen, std::string_view prompt, SourceLocation where);
std::string readTextField(Screen& screen, std::string_view prompt, SourceLocation where);

}  // namespace rectifier
