#pragma once
// Where a redirected output's bytes stop moving the column on by one each: the first
// tab or line end (LF, VT, FF and CR all put the column back to 1).

#include <cstddef>
#include <string_view>

namespace rectifier {

inline bool movesColumnOtherwise(char code) { return code >= '\t' && code <= '\r'; }

// The length of the run of `bytes` before the first that moves the column otherwise:
// all of them when none does.
std::size_t plainRunLength(std::string_view bytes);

}  // namespace rectifier
