#include "platform/process/child_run.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/coverage_flush.hpp"

namespace rectifier::platform {

namespace {

using Clock = std::chrono::steady_clock;

// Every signal the parent catches goes back to its default action in the child, and
// none stays blocked: the parent's handlers (a flag, a wake-up pipe) are the parent's.
void restoreDefaultSignals() {
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0) continue;
        const bool caught =
            (current.sa_flags & SA_SIGINFO) != 0 || (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN);
        if (caught) std::signal(signal, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Standard input, output and error on /dev/null: nothing the child prints can reach
// the parent's output. The answer's descriptor is moved above them first, should the
// parent have started with one of them closed.
int silenceStandardStreams(int answer) {
    if (answer <= STDERR_FILENO) answer = fcntl(answer, F_DUPFD, STDERR_FILENO + 1);
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || answer < 0) _exit(126);
    for (int stream = 0; stream <= 2; ++stream) dup2(null, stream);
    if (null > 2) close(null);
    return answer;
}

// The processor time the child may take, in the whole seconds the kernel counts:
// SIGXCPU at the limit, SIGKILL a second later should it be caught.
void limitProcessorTime(std::chrono::milliseconds limit) {
    const auto seconds = static_cast<rlim_t>(std::max<long long>(1, (limit.count() + 999) / 1000));
    const rlimit processor{.rlim_cur = seconds, .rlim_max = seconds + 1};
    setrlimit(RLIMIT_CPU, &processor);
}

[[noreturn]] void runChild(const std::function<std::string()>& work, const std::string& folder,
                           const std::vector<std::string>& folderVariables, pid_t parent, int answer,
                           ChildLimits limits) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(125);
    restoreDefaultSignals();
    answer = silenceStandardStreams(answer);
    limitProcessorTime(limits.processorTime);
    // A backstop of the parent's deadline, a second later, should the parent not look.
    alarm(static_cast<unsigned>(limits.wallTime.count() / 1000 + 2));
    if (chdir(folder.c_str()) != 0) _exit(124);
    for (const std::string& variable : folderVariables) setenv(variable.c_str(), folder.c_str(), 1);
    std::string bytes;
    try {
        bytes = work();
    } catch (...) {
        flushCoverage();
        _exit(123);
    }
    const int status = writeAll(answer, bytes) == 0 ? 0 : 122;
    flushCoverage();
    _exit(status);
}

double secondsOf(const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; }

}  // namespace

ChildRun::ChildRun(const std::function<std::string()>& work, const PrivateFolder& folder,
                   const std::vector<std::string>& folderVariables, ChildLimits limits)
    : limits_(limits), deadline_(Clock::now() + limits.wallTime) {
    if (folder.path().empty()) {
        notStarted_.reason = folder.failure();
        return;
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        notStarted_ = {.kind = ChildEnd::Kind::NotStarted, .answer = {}, .code = errno, .reason = std::strerror(errno)};
        return;
    }
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        close(ends[0]);
        runChild(work, folder.path(), folderVariables, parent, ends[1], limits);
    }
    if (pid_ < 0)
        notStarted_ = {.kind = ChildEnd::Kind::NotStarted, .answer = {}, .code = errno, .reason = std::strerror(errno)};
    close(ends[1]);
    if (pid_ < 0) {
        close(ends[0]);
        return;
    }
    answerPipe_ = ends[0];
}

ChildRun::~ChildRun() {
    if (answerPipe_ >= 0) close(answerPipe_);
    killAndReap();
}

void ChildRun::killAndReap() noexcept {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

bool ChildRun::lackedProcesses() const { return pid_ < 0 && notStarted_.code == EAGAIN; }

// Reads the answer until the child closes its end. What is there is read before the
// wall time is judged: a parent stopped past the deadline of a child that had
// answered still takes the answer.
ChildRun::Reading ChildRun::readUntilEnd(const ChildWait& wait) {
    char buffer[4096];
    bool waitGivenUp = false;
    Interruptions interruptions = wait.interruptions;
    interruptions.onSignal = [&] {
        waitGivenUp = !wait.interruptions.onSignal || wait.interruptions.onSignal();
        return waitGivenUp;
    };
    for (;;) {
        pollfd ready{.fd = answerPipe_, .events = POLLIN, .revents = 0};
        if (poll(&ready, 1, 0) > 0) {
            const ssize_t count = read(answerPipe_, buffer, sizeof buffer);
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) return Reading::Ended;
            received_.append(buffer, static_cast<std::size_t>(count));
            continue;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
        if (left <= 0) return Reading::OverWallTime;
        const bool checking = static_cast<bool>(wait.meanwhile);
        interruptions.timeoutMs =
            static_cast<int>(std::min<long long>(left, checking ? std::max(wait.meanwhileMs, 1) : 60'000));
        if (!waitUntilReady(answerPipe_, POLLIN, interruptions)) {
            if (waitGivenUp) return Reading::GaveUp;
            if (checking) wait.meanwhile();
        }
    }
}

ChildEnd ChildRun::finish(const ChildWait& wait) {
    if (pid_ < 0) return notStarted_;
    Reading reading = Reading::GaveUp;
    try {
        reading = readUntilEnd(wait);
    } catch (...) {
        killAndReap();
        throw;
    }
    if (reading != Reading::Ended) kill(pid_, SIGKILL);
    int status = 0;
    rusage usage{};
    while (wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    if (reading == Reading::GaveUp) return {.kind = ChildEnd::Kind::Abandoned, .answer = {}, .code = 0, .reason = {}};
    if (reading == Reading::OverWallTime) {
        return {.kind = ChildEnd::Kind::OverWallTime, .answer = {}, .code = 0, .reason = {}};
    }
    return endOf(status, secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime), wait);
}

ChildEnd ChildRun::endOf(int status, double processorSeconds, const ChildWait& wait) const {
    if (WIFEXITED(status)) {
        if (WEXITSTATUS(status) == 0)
            return {.kind = ChildEnd::Kind::Answered, .answer = received_, .code = 0, .reason = {}};
        return {.kind = ChildEnd::Kind::Exited, .answer = {}, .code = WEXITSTATUS(status), .reason = {}};
    }
    const int signal = WTERMSIG(status);
    const bool overProcessorTime =
        signal == SIGXCPU ||
        (signal == SIGKILL && processorSeconds * 1000 >= static_cast<double>(limits_.processorTime.count()));
    if (overProcessorTime)
        return {.kind = ChildEnd::Kind::OverProcessorTime, .answer = {}, .code = signal, .reason = {}};
    if (signal == SIGALRM) return {.kind = ChildEnd::Kind::OverWallTime, .answer = {}, .code = signal, .reason = {}};
    if (wait.endsProgram && wait.endsProgram(signal)) {
        return {.kind = ChildEnd::Kind::Abandoned, .answer = {}, .code = signal, .reason = {}};
    }
    return {.kind = ChildEnd::Kind::Signalled, .answer = {}, .code = signal, .reason = {}};
}

}  // namespace rectifier::platform
