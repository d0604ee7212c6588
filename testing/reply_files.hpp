#pragma once
// Reply files for whole sessions of the program in batch mode.

#include <string>
#include <string_view>
#include <vector>

namespace rectifier::test_support {

// Writes to `path` the replies of the bridge design (3, 12 V, 1 A, ШЛ, 5 %), then
// `loadRows` load currents taken from `currents` in turn, then 999; CR LF line ends,
// code page 866.
void writeBridgeReplies(const std::string& path, int loadRows, const std::vector<std::string_view>& currents = {"0.5"});

}  // namespace rectifier::test_support
