#pragma once
// JSON text, appended piece by piece as it is written out.

#include <string>
#include <string_view>

namespace rectifier::engine {

// `value` as a JSON string: the quotation mark, the backslash and the control
// characters escaped, every other byte (UTF-8 included) as it stands.
void appendJsonString(std::string& text, std::string_view value);

}  // namespace rectifier::engine
