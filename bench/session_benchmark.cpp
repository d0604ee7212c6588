// Whole runs of the built program, each timed beside a baseline run in the same
// iteration, so that both see the same machine: a batch session against `cat` of
// its replies; the time per load row at 100,000 rows against 10,000; and the
// start-up to the first drawn screen on a pseudo-terminal against `echo`'s first
// byte. Counters: value, baseline (medians), ratio = value / baseline.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "testing/program_paths.hpp"
#include "testing/reply_files.hpp"

extern char** environ;

namespace rectifier {
namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from `start` until now.
double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void reportRatio(benchmark::State& state, double value, double baseline, const char* unit) {
    state.counters["value"] = value;
    state.counters["baseline"] = baseline;
    state.counters["ratio"] = value / baseline;
    state.SetLabel(unit);
}

// The replies of a bridge design and `loadRows` load currents, then 999, in a file.
std::string repliesFile(int loadRows) {
    const std::string path = "/tmp/rectifier-bench-" + std::to_string(getpid()) + "-" +
                             std::to_string(loadRows) + ".in";
    test_support::writeBridgeReplies(path, loadRows, {"0", "0.1", "0.5", "1", "1.5"});
    return path;
}

// Runs `argv` with standard input from `input` and standard output to /dev/null;
// the milliseconds from spawn to its end.
double timedRun(std::vector<std::string> argv, const std::string& input) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> arguments;
    for (std::string& argument : argv) arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    const auto start = Clock::now();
    pid_t child = -1;
    if (posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ) != 0) std::abort();
    int status = 0;
    ::waitpid(child, &status, 0);
    const double elapsed = millisecondsSince(start);
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
    return elapsed;
}

// A design and 100 load rows against cat of the same replies into the same output.
void batchSessionAgainstCat(benchmark::State& state) {
    const std::string input = repliesFile(100);
    std::vector<double> session;
    std::vector<double> cat;
    timedRun({test_support::programPath()}, input);  // warm: the first runs pay for the page cache
    timedRun({"cat"}, input);
    for (auto _ : state) {
        session.push_back(timedRun({test_support::programPath()}, input));
        cat.push_back(timedRun({"cat"}, input));
        state.SetIterationTime(session.back() / 1000);
    }
    ::unlink(input.c_str());
    reportRatio(state, median(session), median(cat), "ms: session / cat");
}
BENCHMARK(batchSessionAgainstCat)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

// The time per load row with 100,000 rows against 10,000 rows: 1 when it grows
// linearly.
void loadRowsGrowLinearly(benchmark::State& state) {
    const std::string small = repliesFile(10000);
    const std::string large = repliesFile(100000);
    std::vector<double> perRowSmall;
    std::vector<double> perRowLarge;
    for (auto _ : state) {
        perRowSmall.push_back(1000 * timedRun({test_support::programPath()}, small) / 10000);
        perRowLarge.push_back(1000 * timedRun({test_support::programPath()}, large) / 100000);
        state.SetIterationTime(perRowLarge.back() * 100000 / 1e6);
    }
    ::unlink(small.c_str());
    ::unlink(large.c_str());
    reportRatio(state, median(perRowLarge), median(perRowSmall), "us per row: 100000 / 10000 rows");
}
BENCHMARK(loadRowsGrowLinearly)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Reads terminal `master` until `text` has come (or, with an empty text, the first
// byte); the milliseconds from `start` to then.
double millisecondsUntilShown(int master, const std::string& text, Clock::time_point start) {
    std::string shown;
    char buffer[4096];
    while (shown.empty() || shown.find(text) == std::string::npos) {
        pollfd ready{master, POLLIN, 0};
        if (::poll(&ready, 1, 5000) <= 0) std::abort();
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) std::abort();
        shown.append(buffer, static_cast<std::size_t>(n));
    }
    return millisecondsSince(start);
}

// Starts `program` (and `argument`) on a fresh 80 x 25 pseudo-terminal in a UTF-8
// locale; the milliseconds until `text` is on it. The program is then ended.
double startUpOnATerminal(const std::string& program, const char* argument, const std::string& text) {
    winsize size{25, 80, 0, 0};
    int master = -1;
    const auto start = Clock::now();
    const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
    if (child == 0) {
        char* const arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument), nullptr};
        char* const environment[] = {const_cast<char*>("LC_ALL=C.UTF-8"), const_cast<char*>("TERM=xterm"), nullptr};
        ::execve(program.c_str(), arguments, environment);
        ::_exit(127);
    }
    if (child < 0) std::abort();
    const double elapsed = millisecondsUntilShown(master, text, start);
    ::kill(child, SIGTERM);
    char buffer[4096];
    while (::read(master, buffer, sizeof buffer) > 0) {
    }
    ::waitpid(child, nullptr, 0);
    ::close(master);
    return elapsed;
}

// The start-up until `awaited` has been drawn in full (the first byte sent to the
// terminal, when empty), against echo's first byte on the same kind of terminal: the
// floor of starting a program there.
void startUpAgainstEcho(benchmark::State& state, const char* awaited, const char* unit) {
    std::vector<double> program;
    std::vector<double> echo;
    startUpOnATerminal(test_support::programPath(), nullptr, "");  // warm, as above
    startUpOnATerminal("/bin/echo", "x", "");
    for (auto _ : state) {
        program.push_back(startUpOnATerminal(test_support::programPath(), nullptr, awaited));
        echo.push_back(startUpOnATerminal("/bin/echo", "x", ""));
        state.SetIterationTime(program.back() / 1000);
    }
    reportRatio(state, median(program), median(echo), unit);
}
BENCHMARK_CAPTURE(startUpAgainstEcho, toTheTitle, "ПРОГРАММА РАСЧЕТА ВЫПРЯМИТЕЛЯ.", "ms: title / echo")
    ->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startUpAgainstEcho, toTheFirstByte, "", "ms: first byte / echo")
    ->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rectifier
