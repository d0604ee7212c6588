#pragma once
// Where the tests find the built program, the source tree and room for their files.

#include <string>

namespace rectifier::test_support {

// The program under test: RECTIFIER_BINARY, else the one this build made.
std::string programPath();
// A file under the source tree: below RECTIFIER_SOURCE_DIR, else this build's sources.
std::string sourcePath(const std::string& relative);
// A path of this process's own for a file named `name`, in TEST_TMPDIR (the build
// tree's own directory under CTest), else the temporary directory: no other test run
// on the machine, at the same time, writes it.
std::string scratchPath(const std::string& name);

}  // namespace rectifier::test_support
