#pragma once
// A command line that cannot be run: the one line that says why. It ends the
// program with status 2 before anything is written to standard output.

#include <stdexcept>
#include <string>

namespace rectifier::cli {

class UsageError : public std::runtime_error {
public:
    // `pointsToHelp`: the line ends with "try 'rectifier --help'", as for an unknown
    // option; a refused value is told by its rule alone.
    explicit UsageError(const std::string& reason, bool pointsToHelp = false)
        : std::runtime_error(reason), pointsToHelp_(pointsToHelp) {}

    bool pointsToHelp() const { return pointsToHelp_; }

private:
    bool pointsToHelp_;
};

}  // namespace rectifier::cli
