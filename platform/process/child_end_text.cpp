#include <cstring>
#include <string>

#include "platform/process/child_run.hpp"

namespace rectifier::platform {

namespace {

// "20", "0.3": the shortest decimal of a time in whole milliseconds, in seconds.
std::string seconds(std::chrono::milliseconds time) {
    std::string text = std::to_string(time.count() / 1000);
    if (const long long thousandths = time.count() % 1000; thousandths != 0) {
        std::string fraction = std::to_string(1000 + thousandths).substr(1);
        fraction.erase(fraction.find_last_not_of('0') + 1);
        text += "." + fraction;
    }
    return text;
}

}  // namespace

std::string endText(const ChildEnd& end, const ChildLimits& limits, std::string_view subject) {
    const std::string who(subject);
    switch (end.kind) {
        case ChildEnd::Kind::Answered: return who + " answered";
        case ChildEnd::Kind::Exited: return who + " ended with status " + std::to_string(end.code);
        case ChildEnd::Kind::Signalled:
            return who + " ended by signal " + std::to_string(end.code) + " (" + strsignal(end.code) + ")";
        case ChildEnd::Kind::OverProcessorTime:
            return who + " took longer than " + seconds(limits.processorTime) + " s";
        case ChildEnd::Kind::OverWallTime:
            return who + " took longer than " + seconds(limits.wallTime) + " s of wall time";
        case ChildEnd::Kind::Abandoned: return who + " was ended with the program";
        case ChildEnd::Kind::NotStarted: break;
    }
    return "cannot start " + who + ": " + end.reason;
}

}  // namespace rectifier::platform
