#include "testing/program_paths.hpp"

#include <cstdlib>

namespace rectifier::test_support {

namespace {

std::string environmentOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

}  // namespace

std::string programPath() { return environmentOr("RECTIFIER_BINARY", RECTIFIER_TEST_BINARY); }

std::string sourcePath(const std::string& relative) {
    return environmentOr("RECTIFIER_SOURCE_DIR", RECTIFIER_TEST_SOURCE_DIR) + "/" + relative;
}

}  // namespace rectifier::test_support
