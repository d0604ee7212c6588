#pragma once
// One command of the command-line front end run in the test's own process.

#include <sstream>
#include <string>
#include <vector>

#include "cli/run_command.hpp"
#include "testing/fake_devices.hpp"

namespace rectifier::cli {

struct CommandRun {
    int status = -1;
    std::string output;
    std::string errors;
};

inline CommandRun runCommand(const std::vector<std::string>& arguments) {
    test_support::StringOutput output;
    std::ostringstream errors;
    const int status = runCommand(arguments, output, errors);
    return {status, output.bytes, errors.str()};
}

}  // namespace rectifier::cli
