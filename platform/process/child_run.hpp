#pragma once
// Work done in a child process of its own, so that a crash, a hang or a state the
// work leaves behind belongs to that work alone. The child's answer comes back
// through a pipe; how the child ended is told as it happened, for the caller to put
// in its own words.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/blocking_io.hpp"
#include "platform/process/private_folder.hpp"

namespace rectifier::platform {

// How much a child may take: its own processor time, which a stop (Ctrl-Z) or a wait
// for a busy processor does not count, and the wall time of a child that waits on
// something for ever, far above it.
struct ChildLimits {
    std::chrono::milliseconds processorTime;
    std::chrono::milliseconds wallTime;
};

// How the child ended.
struct ChildEnd {
    enum class Kind {
        Answered,   // ended well: `answer` holds what the work returned
        Exited,     // ended with status `code`
        Signalled,  // ended by signal `code`
        OverProcessorTime,
        OverWallTime,
        NotStarted,  // `code` the errno of the failed pipe or fork, or 0: `reason` says why
        Abandoned,   // the wait was given up, or the child was ended by what ends the program
    };
    Kind kind = Kind::NotStarted;
    std::string answer;
    int code = 0;
    std::string reason;
};

// The end in one phrase with `subject` as its subject: "the child ended by signal 11
// (Segmentation fault)", "the child took longer than 20 s of processor time".
std::string endText(const ChildEnd& end, const ChildLimits& limits, std::string_view subject = "the child");

// What the parent watches while it waits for a child.
struct ChildWait {
    // The signals and the reader of the output: a wait that onSignal gives up, or
    // whose onHangup throws, ends the child at once (the exception goes on).
    Interruptions interruptions{};
    // Whether a child ended by `signal` was ended by what is ending the program (a
    // Ctrl-C to the process group): such a child is abandoned, not failed.
    std::function<bool(int signal)> endsProgram{};
    // Called every `meanwhileMs` of the wait; it may throw, which ends the child.
    std::function<void()> meanwhile{};
    int meanwhileMs = 100;
};

class ChildRun {
public:
    // Starts `work` in a child that runs in `folder`, with each of `folderVariables`
    // naming it in its environment, default signal handling, no signal blocked,
    // standard streams on /dev/null, and `limits`; the child is killed when the
    // parent ends.
    ChildRun(const std::function<std::string()>& work, const PrivateFolder& folder,
             const std::vector<std::string>& folderVariables, ChildLimits limits);
    ~ChildRun();  // a child still running is killed and reaped
    ChildRun(const ChildRun&) = delete;
    ChildRun& operator=(const ChildRun&) = delete;

    // Whether the child could not be started because no more processes may be made
    // now (EAGAIN): one may be once another child has ended.
    bool lackedProcesses() const;
    // Waits for the child's end (or its wall time, then kills it) and tells how it went.
    ChildEnd finish(const ChildWait& wait = {});

private:
    enum class Reading { Ended, OverWallTime, GaveUp };
    Reading readUntilEnd(const ChildWait& wait);
    ChildEnd endOf(int status, double processorSeconds, const ChildWait& wait) const;
    void killAndReap() noexcept;

    pid_t pid_ = -1;
    ChildEnd notStarted_;  // why the child could not be started, told by finish()
    int answerPipe_ = -1;
    std::string received_;
    ChildLimits limits_;
    std::chrono::steady_clock::time_point deadline_;
};

}  // namespace rectifier::platform
