#pragma once
// Bytes of files and of texts in other character sets, for the tests that compare
// what the program wrote.

#include <optional>
#include <string>
#include <string_view>

namespace rectifier::test_support {

// Every byte of the file at `path`; nothing read when it cannot be opened.
std::string fileBytes(const std::string& path);

// `text` converted by the C library from character set `from` to `to`; nothing when
// it cannot be, in whole.
std::optional<std::string> convertText(const char* from, const char* to, std::string_view text);

}  // namespace rectifier::test_support
