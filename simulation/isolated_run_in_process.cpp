// Work "in a child process" where there are no processes (the web page, whose build
// has no simulator): done at once in this one. Nothing is isolated, so nothing that
// may crash or hang is to run this way.

#include "simulation/isolated_run.hpp"

namespace rectifier {

PrivateDirectory::PrivateDirectory() = default;
PrivateDirectory::~PrivateDirectory() = default;

IsolatedRun::IsolatedRun(const std::function<std::string()>& work, const PrivateDirectory&,
                         std::chrono::milliseconds timeLimit)
    : received_(work()), timeLimit_(timeLimit) {}

IsolatedRun::~IsolatedRun() = default;

IsolatedOutcome IsolatedRun::finish() { return {.answer = received_, .failure = {}}; }

}  // namespace rectifier
