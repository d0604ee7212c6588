/*
 * Forks a child that runs one function and sends the returned string to the parent through a pipe.
 * The parent reads that pipe to its end, reaps the child, and turns the exit status into an answer
 * or a failure text. A PrivateDirectory has to exist first and outlive the run, since the child
 * works inside it; if it could not be made, its failure becomes the run's. The deadline counts
 * from construction, so time spent before finish() is part of it.
 */
#include "simulation/isolated_run.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace rectifier {

namespace {

// The start-up files of the simulator, each made empty in the private folder: the
// user's (.spiceinit, read from the working folder before the home one) and the
// installed script (spinit, read from SPICE_SCRIPTS), which only loads code models
// that the netlists do not use.
constexpr const char* startupFileNames[] = {".spiceinit", "spinit"};

// Every signal the parent catches goes back to its default action in the child, and
// none stays blocked: the parent's handlers (a flag, a wake-up pipe) are the parent's.
void restoreDefaultSignals() {
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0) continue;
        // With SA_SIGINFO the handler is not in sa_handler, so the flag alone marks the signal as
        // caught. Ignored signals stay ignored.
        const bool caught = (current.sa_flags & SA_SIGINFO) != 0 ||
                            (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN);
        if (caught) std::signal(signal, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Standard input, output and error on /dev/null: nothing the child prints can reach
// the parent's output.
void silenceStandardStreams() {
    const int null = open("/dev/null", O_RDWR);
    if (null < 0) _exit(126);
    for (int stream = 0; stream <= 2; ++stream) dup2(null, stream);
    // If one of the three streams was closed, open may have returned its number, and closing it
    // would undo the redirection.
    if (null > 2) close(null);
}

// One write may take only part of the bytes, so it goes on from where the last one stopped.
bool writeAll(int descriptor, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = write(descriptor, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

// Leaves through _exit on every path, so the parent's exit handlers and its copied stdio buffers
// are not run or flushed a second time. Statuses 122 to 126 each mark one step that failed.
[[noreturn]] void runChild(const std::function<std::string()>& work, const std::string& directory, pid_t parent,
                           int answer, std::chrono::milliseconds timeLimit) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A parent that ended before prctl took effect sends no death signal; a changed parent id
    // reveals that case.
    if (getppid() != parent) _exit(125);
    restoreDefaultSignals();
    silenceStandardStreams();
    // A backstop of the parent's deadline, a second later, should the parent not look.
    alarm(static_cast<unsigned>(timeLimit.count() / 1000 + 2));
    if (chdir(directory.c_str()) != 0) _exit(124);
    setenv("HOME", directory.c_str(), 1);
    setenv("SPICE_SCRIPTS", directory.c_str(), 1);
    std::string bytes;
    try {
        bytes = work();
    } catch (...) {
        _exit(123);
    }
    _exit(writeAll(answer, bytes) ? 0 : 122);
}

std::string statusText(int status) {
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        return "the simulation ended by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    }
    return "the simulation ended with status " + std::to_string(WEXITSTATUS(status));
}

}  // namespace

PrivateDirectory::PrivateDirectory() {
    const char* temporary = std::getenv("TMPDIR");
    // A relative TMPDIR is passed over: the path must still hold after the child's chdir.
    const std::string folder = temporary != nullptr && *temporary == '/' ? temporary : "/tmp";
    std::string pattern = folder + "/rectifier-simulation-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        failure_ = "no private folder in " + folder + ": " + std::strerror(errno);
        return;
    }
    path_ = pattern;
    for (const char* name : startupFileNames) {
        const int empty = open((path_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0400);
        if (empty < 0) {
            failure_ = "no empty " + std::string(name) + " in " + path_ + ": " + std::strerror(errno);
            // The message is built first, because remove() clears path_, and the empty path_ is
            // what tells IsolatedRun of the failure.
            remove();
            return;
        }
        close(empty);
    }
}

PrivateDirectory::~PrivateDirectory() { remove(); }

// The files go first, as rmdir takes only an empty folder.
void PrivateDirectory::remove() {
    if (path_.empty()) return;
    for (const char* name : startupFileNames) unlink((path_ + "/" + name).c_str());
    rmdir(path_.c_str());
    path_.clear();
}

IsolatedRun::IsolatedRun(const std::function<std::string()>& work, const PrivateDirectory& directory,
                         std::chrono::milliseconds timeLimit)
    : timeLimit_(timeLimit), deadline_(std::chrono::steady_clock::now() + timeLimit) {
    if (directory.path().empty()) {
        startFailure_ = directory.failure();
        return;
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        startFailure_ = std::strerror(errno);
        return;
    }
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        close(ends[0]);
        runChild(work, directory.path(), parent, ends[1], timeLimit);
    }
    // errno is kept before close can overwrite it.
    if (pid_ < 0) startFailure_ = std::strerror(errno);
    // While the parent held a write end of its own, the read would never see the end of the
    // answer.
    close(ends[1]);
    if (pid_ < 0) {
        close(ends[0]);
        return;
    }
    answerPipe_ = ends[0];
}

IsolatedRun::~IsolatedRun() {
    if (answerPipe_ >= 0) close(answerPipe_);
    // A pid of -1 must not reach kill, which would signal every process it may.
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Reads the answer until the child closes its end; false when the deadline comes first.
bool IsolatedRun::readUntilEnd() {
    char buffer[4096];
    for (;;) {
        // Rounded up, so that 0.4 ms left counts as 1 ms and not as a deadline already passed.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd ready{.fd = answerPipe_, .events = POLLIN, .revents = 0};
        // Waits in slices of at most a minute, which fit poll's int: 150 s left means 60, 60 and
        // 30.
        const int polled = poll(&ready, 1, static_cast<int>(std::min<long long>(left.count(), 60'000)));
        if (polled < 0 && errno != EINTR) return false;
        if (polled <= 0) continue;
        const ssize_t count = read(answerPipe_, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return true;
        received_.append(buffer, static_cast<std::size_t>(count));
    }
}

// Meant for one call per run, as it reaps the child and gives up its pid.
IsolatedOutcome IsolatedRun::finish() {
    if (pid_ < 0) {
        return {.answer = std::nullopt,
                .failure = "cannot start the simulation: " + startFailure_};
    }
    // Reading comes before waitpid: a child whose answer overfills the pipe blocks in write until
    // someone reads, and would never exit.
    const bool overran = !readUntilEnd();
    if (overran) kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // The system may reuse a reaped pid, so the destructor must not signal it.
    pid_ = -1;
    return outcomeOf(status, overran);
}

IsolatedOutcome IsolatedRun::outcomeOf(int status, bool overran) const {
    // Death by SIGALRM is taken for the backstop set in runChild, and reported as the same
    // timeout. A limit of 2500 ms reads as 2.5 s.
    const bool alarmed = WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM;
    if (overran || alarmed) {
        char seconds[32];
        const auto end = std::to_chars(seconds, seconds + sizeof seconds, timeLimit_.count() / 1000.0).ptr;
        return {.answer = std::nullopt,
                .failure = "the simulation took longer than " + std::string(seconds, end) + " s"};
    }
    // Bytes received from a child that ended any other way are dropped, since they may be only
    // part of an answer.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {.answer = received_, .failure = {}};
    return {.answer = std::nullopt, .failure = statusText(status)};
}

}  // namespace rectifier
