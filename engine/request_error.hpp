#pragma once
// A design request that cannot be computed (a value refused by its rule, a required
// input missing, outputs that would overwrite each other): the one line that says
// why, told before anything is computed. The command line ends with status 2 on it,
// Python raises ValueError with it, the page shows it beside the field.

#include <stdexcept>
#include <string>

namespace rectifier::engine {

class RequestError : public std::runtime_error {
public:
    // `pointsToHelp`: the command line ends the line with "try 'rectifier --help'", as
    // for a missing input; a refused value is told by its rule alone.
    explicit RequestError(const std::string& reason, bool pointsToHelp = false)
        : std::runtime_error(reason), pointsToHelp_(pointsToHelp) {}

    bool pointsToHelp() const { return pointsToHelp_; }

private:
    bool pointsToHelp_;
};

}  // namespace rectifier::engine
