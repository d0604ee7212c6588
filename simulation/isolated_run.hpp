#pragma once
// Work done in a child process of its own, so that a crash, a hang or a state the
// work leaves behind belongs to that work alone. The child's answer comes back
// through a pipe; a child that dies, or outlives its time, is a failure in words.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace rectifier {

struct IsolatedOutcome {
    std::optional<std::string> answer;  // what the work returned, when the child ended well
    std::string failure;                // else what happened to it
};

// A private working directory for the children, with nothing in it but an empty
// .spiceinit, which stands before any other, and an empty spinit; HOME and
// SPICE_SCRIPTS point at it. Removed with the object.
class PrivateDirectory {
public:
    PrivateDirectory();
    ~PrivateDirectory();
    PrivateDirectory(const PrivateDirectory&) = delete;
    PrivateDirectory& operator=(const PrivateDirectory&) = delete;
    const std::string& path() const { return path_; }  // empty when none could be made
    const std::string& failure() const { return failure_; }  // why not, then

private:
    void remove();

    std::string path_;
    std::string failure_;
};

class IsolatedRun {
public:
    // Starts `work` in a child that runs in `directory` with default signal handling,
    // no signal blocked, standard streams on /dev/null and at most `timeLimit` of
    // wall time; the child is killed when the parent ends.
    IsolatedRun(const std::function<std::string()>& work, const PrivateDirectory& directory,
                std::chrono::milliseconds timeLimit);
    ~IsolatedRun();  // a child still running is killed and reaped
    IsolatedRun(const IsolatedRun&) = delete;
    IsolatedRun& operator=(const IsolatedRun&) = delete;

    // Waits for the child's end (or its deadline, then kills it) and tells how it went.
    IsolatedOutcome finish();

private:
    bool readUntilEnd();
    IsolatedOutcome outcomeOf(int status, bool overran) const;

    pid_t pid_ = -1;
    std::string startFailure_;  // why the child could not be started, told by finish()
    int answerPipe_ = -1;
    std::string received_;
    std::chrono::milliseconds timeLimit_;
    std::chrono::steady_clock::time_point deadline_;
};

}  // namespace rectifier
