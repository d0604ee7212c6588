#pragma once
// Where the end-to-end tests find the built program and the source tree.

#include <string>

namespace rectifier::test_support {

// The program under test: RECTIFIER_BINARY, else the one this build made.
std::string programPath();
// A file under the source tree: below RECTIFIER_SOURCE_DIR, else this build's sources.
std::string sourcePath(const std::string& relative);

}  // namespace rectifier::test_support
