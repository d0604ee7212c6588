// Work "in a child process" where there are no processes (the web page, whose build
// has no simulator): done at once in this one, in no folder of its own. Nothing is
// isolated, so nothing that may crash or hang is to run this way.

#include "platform/process/child_run.hpp"

namespace rectifier::platform {

PrivateFolder::PrivateFolder(std::string_view, std::vector<std::string> emptyFiles)
    : emptyFiles_(std::move(emptyFiles)) {}
PrivateFolder::~PrivateFolder() = default;

ChildRun::ChildRun(const std::function<std::string()>& work, const PrivateFolder&, const std::vector<std::string>&,
                   ChildLimits limits)
    : received_(work()), limits_(limits) {}

ChildRun::~ChildRun() = default;

bool ChildRun::lackedProcesses() const { return false; }

ChildEnd ChildRun::finish(const ChildWait&) {
    return {.kind = ChildEnd::Kind::Answered, .answer = received_, .code = 0, .reason = {}};
}

}  // namespace rectifier::platform
