/*
 * Takes a process's state letter and processor time from its stat line in /proc.
 */
#include "testing/process_state.hpp"

#include <sstream>
#include <string>

#include "testing/text_files.hpp"

namespace rectifier::test_support {

std::optional<ProcessState> processState(pid_t pid) {
    const std::string stat = fileBytes("/proc/" + std::to_string(pid) + "/stat");
    // The name in parentheses may itself hold spaces or ')', so fields are counted from the last
    // ')'.
    const auto afterName = stat.rfind(')');
    if (afterName == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(afterName + 1));
    ProcessState process;
    std::string skipped;
    fields >> process.state;
    // The state was field 3; skipping 4 to 13 leaves fields 14 and 15 next.
    for (int field = 4; field <= 13; ++field) fields >> skipped;
    long user = 0;
    long system = 0;
    fields >> user >> system;
    process.cpuTicks = user + system;
    return process;
}

}  // namespace rectifier::test_support
