// A simulated sweep under hostile conditions, with the built program and a stand-in
// for the simulator's library: a signal or a reader that leaves ends the simulations
// in flight at once, a Ctrl-C to the process group is no failure of the designs it
// interrupted, figures no Single holds fail their design, few processors or a process
// limit change no byte of the output.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/design_simulation.hpp"
#include "simulation/simulator.hpp"
#include "testing/poll_until.hpp"
#include "testing/program_paths.hpp"
#include "testing/program_process.hpp"
#include "testing/scoped_variable.hpp"
#include "testing/text_files.hpp"

extern char** environ;

namespace rectifier::cli {
namespace {

using namespace std::chrono_literals;
using Arguments = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

// A sweep of the 12 V bridge and the 24 V one, which the stand-in never finishes
// simulating, `jobs` at once, as JSON.
Arguments hangingSweep(const char* jobs = "2") {
    return {"design", "-c", "bridge", "-k",         "SHL", "-U", "12,24", "-I",
            "1",      "-p", "5",      "--simulate", "-j",  jobs, "-o",    "json"};
}

// The stand-in library for the life of the object, its vectors holding `value`, its
// runs of a title holding `hang` never finished.
class StandIn {
public:
    explicit StandIn(const char* value = "12", const char* hang = "U0 = 24 V")
        : library_(ngspiceLibraryVariable, standInPath()),
          value_("RECTIFIER_STAND_IN_VALUE", value),
          hang_("RECTIFIER_STAND_IN_HANG", hang) {}

    static const char* standInPath() {
#ifdef RECTIFIER_STAND_IN_NGSPICE
        return RECTIFIER_STAND_IN_NGSPICE;
#else
        return "";
#endif
    }

private:
    test_support::ScopedVariable library_;
    test_support::ScopedVariable value_;
    test_support::ScopedVariable hang_;
};

bool noStandIn() { return *StandIn::standInPath() == '\0'; }

struct Started {
    pid_t pid = -1;
    int errorFd = -1;
};

// The program with standard output to `outputFd` and standard error into a pipe; in
// a process group of its own when `ownGroup`, as a shell starts a job.
Started start(const Arguments& arguments, int outputFd, bool ownGroup = false) {
    int errors[2];
    if (::pipe2(errors, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (ownGroup) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    const std::string program = test_support::programPath();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(errors[1]);
    if (spawned != 0) {
        ::close(errors[0]);
        return {};
    }
    return {pid, errors[0]};
}

// The 12 V design's record out in `path`, then `signal` to the program (or to its
// process group): how it ended, and how long after the signal.
struct Signalled {
    test_support::Ended ended;
    std::chrono::milliseconds took{};
    std::string output;
};

Signalled signalledSweep(int signal, bool toGroup) {
    const std::string path = test_support::scratchPath("signalled-simulations.json");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const Started child = start(hangingSweep(), fd, toGroup);
    ::close(fd);
    const bool written = test_support::pollUntil(
        [&] { return test_support::fileBytes(path).find("\"voltage\":12") != std::string::npos; }, 20s);
    const auto sent = Clock::now();
    ::kill(toGroup ? -child.pid : child.pid, signal);
    Signalled signalled{.ended = test_support::waitForEnd({child.pid, child.errorFd}),
                        .took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent),
                        .output = test_support::fileBytes(path)};
    EXPECT_TRUE(written) << "the 12 V design never came out";
    return signalled;
}

TEST(SimulationEnds, ASignalEndsTheSimulationsInFlightAtOnce) {
    if (noStandIn()) GTEST_SKIP() << "no stand-in simulator library in this build";
    const StandIn standIn;
    for (const bool toGroup : {false, true}) {
        for (const int signal : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(std::string(sigabbrev_np(signal)) + (toGroup ? " to the process group" : " to the program"));
            const Signalled signalled = signalledSweep(signal, toGroup);
            EXPECT_EQ(signalled.ended.exitStatus, 128 + signal);
            EXPECT_LT(signalled.took, 1000ms);
            // The 24 V design was interrupted, not failed: nothing of it is written.
            EXPECT_EQ(signalled.ended.standardError, "");
            const nlohmann::json designs = nlohmann::json::parse(signalled.output);
            ASSERT_EQ(designs.size(), 1u);
            EXPECT_EQ(designs[0].at("simulated_output_voltage"), 12);
        }
    }
}

TEST(SimulationEnds, AReaderThatLeavesEndsTheSimulationsInFlightAtOnce) {
    if (noStandIn()) GTEST_SKIP() << "no stand-in simulator library in this build";
    const StandIn standIn;
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const Started child = start(hangingSweep(), ends[1]);
    ::close(ends[1]);
    std::string read;
    char buffer[4096];
    while (read.find('}') == std::string::npos) {
        const ssize_t count = ::read(ends[0], buffer, sizeof buffer);
        ASSERT_GT(count, 0) << "the first design never came out";
        read.append(buffer, static_cast<std::size_t>(count));
    }
    const auto left = Clock::now();
    ::close(ends[0]);  // as `| head -1` does
    const test_support::Ended ended = test_support::waitForEnd({child.pid, child.errorFd});
    EXPECT_LT(Clock::now() - left, 1000ms);
    EXPECT_EQ(ended.exitStatus, 0);
    EXPECT_EQ(ended.standardError, "");
}

// A figure no Single holds would be written as an infinity; the design fails
// instead, naming the figure.
TEST(SimulationEnds, FiguresNoSingleHoldsFailTheirDesign) {
    if (noStandIn()) GTEST_SKIP() << "no stand-in simulator library in this build";
    for (const char* value : {"1e300", "-1e300", "3.5e38"}) {
        SCOPED_TRACE(value);
        const StandIn standIn(value, "");
        const test_support::BatchRun run = test_support::runBatch("/dev/null", hangingSweep("1"));
        EXPECT_EQ(run.ended.exitStatus, 1);
        EXPECT_NE(run.ended.standardError.find("simulation of bridge, SHL, U0 = 12 V, I0 = 1 A, ripple 5 %, 50 Hz, "
                                               "diode drop 0.7 V: simulated_output_voltage is "),
                  std::string::npos)
            << run.ended.standardError;
        const nlohmann::json designs = nlohmann::json::parse(run.output);
        ASSERT_EQ(designs.size(), 2u);
        for (const nlohmann::json& design : designs) EXPECT_TRUE(design.at("simulated_output_voltage").is_null());
    }
}

bool simulatorMissing() { return !engine::simulationUnavailableReason().empty(); }

// 32 designs of the real simulator.
Arguments realSweep(const char* jobs) {
    return {"design", "-c", "bridge,doubler", "-k", "SHL", "-U", "5:40:2.5", "-I", "1",
            "-p",     "5",  "--simulate",     "-j", jobs,  "-o", "csv"};
}

// The program started with this thread's processors cut to two, as `taskset -c` does.
test_support::BatchRun onTwoProcessors(const Arguments& arguments) {
    cpu_set_t all;
    CPU_ZERO(&all);
    ::sched_getaffinity(0, sizeof all, &all);
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &two);
            ++kept;
        }
    }
    ::sched_setaffinity(0, sizeof two, &two);
    const test_support::BatchRun run = test_support::runBatch("/dev/null", arguments);
    ::sched_setaffinity(0, sizeof all, &all);
    return run;
}

TEST(SimulationEnds, ManyJobsOnTwoProcessorsGiveTheBytesOfOne) {
    if (simulatorMissing()) GTEST_SKIP() << engine::simulationUnavailableReason();
    const test_support::BatchRun one = test_support::runBatch("/dev/null", realSweep("1"));
    ASSERT_EQ(one.ended.exitStatus, 0) << one.ended.standardError;
    const test_support::BatchRun many = onTwoProcessors(realSweep("64"));
    EXPECT_EQ(many.ended.exitStatus, 0) << many.ended.standardError;
    EXPECT_EQ(many.output, one.output);
}

// Under a process limit with room for one child more, the designs wait for each
// other's children instead of failing. The limit counts the processes of the user,
// so the program runs as one that has none: a user id of this test's own, where the
// test runs as root (not nobody, whose processes other tests may start meanwhile).
TEST(SimulationEnds, AProcessLimitMakesTheSimulationsWaitNotFail) {
    if (simulatorMissing()) GTEST_SKIP() << engine::simulationUnavailableReason();
    if (::geteuid() != 0) GTEST_SKIP() << "runs the program as a user with no processes, which needs root";
    const test_support::BatchRun one = test_support::runBatch("/dev/null", realSweep("1"));
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const std::string program = test_support::programPath();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(ends[1], STDOUT_FILENO);
        ::dup2(ends[1], STDERR_FILENO);
        const uid_t unusedUser = 200000 + static_cast<uid_t>(::getpid() % 100000);
        if (::setgid(65534) != 0 || ::setuid(unusedUser) != 0) _exit(90);
        // This process and one child: the probe of the library, then each simulation in turn.
        const rlimit processes{.rlim_cur = 2, .rlim_max = 2};
        if (::setrlimit(RLIMIT_NPROC, &processes) != 0) _exit(91);
        const Arguments arguments = realSweep("8");
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execve(program.c_str(), argv.data(), environ);
        _exit(92);
    }
    ::close(ends[1]);
    const std::string output = test_support::readToEnd(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) >= 90) GTEST_SKIP() << "cannot run under a process limit here: " << WEXITSTATUS(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << output.substr(output.size() - std::min<std::size_t>(output.size(), 400));
    EXPECT_EQ(output, one.output);
}

}  // namespace
}  // namespace rectifier::cli
