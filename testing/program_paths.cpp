/*
 * Builds the tests' paths from environment variables, falling back on values fixed at compile time
 * or on the system's temporary directory.
 */
#include "testing/program_paths.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace rectifier::test_support {

namespace {

std::string environmentOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset; otherwise sourcePath would turn "a" into "/a".
    return value != nullptr && *value != '\0' ? value : fallback;
}

}  // namespace

std::string programPath() { return environmentOr("RECTIFIER_BINARY", RECTIFIER_TEST_BINARY); }

std::string sourcePath(const std::string& relative) {
    return environmentOr("RECTIFIER_SOURCE_DIR", RECTIFIER_TEST_SOURCE_DIR) + "/" + relative;
}

std::string scratchPath(const std::string& name) {
    // Process 42 asking for "a.txt" gets "rectifier-42-a.txt".
    const std::string own = "rectifier-" + std::to_string(::getpid()) + "-" + name;
    const std::string directory = environmentOr("TEST_TMPDIR", std::filesystem::temp_directory_path().c_str());
    return (std::filesystem::path(directory) / own).string();
}

}  // namespace rectifier::test_support
