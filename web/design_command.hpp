#pragma once
// The command line's `rectifier design ...` run inside the page: the same parser,
// figures and writers, its standard output and standard error kept as texts.

#include <cstddef>
#include <string>
#include <vector>

namespace rectifier::web {

// How far the page goes in one call: the designs of a sweep, and the load points of
// all of them, that are computed while the page waits.
struct DesignCommandLimits {
    std::size_t designs = 200;
    std::size_t loadPoints = 20000;
};

struct DesignCommandRun {
    int status = 0;      // the command's exit status; tooLarge when it was not run
    std::string output;  // what it wrote to standard output
    std::string errors;  // what it wrote to standard error
    std::size_t designs = 0;     // the designs of the sweep, when its options were read
    std::size_t loadPoints = 0;  // and their load points
    static constexpr int tooLarge = -1;
};

// Runs the command of `arguments` (those after the program name), unless its
// options ask for more than `limits`.
DesignCommandRun runDesignCommand(const std::vector<std::string>& arguments, const DesignCommandLimits& limits);

}  // namespace rectifier::web
