// Whole runs of the built program, each timed beside a baseline run in the same
// iteration, so that both see the same machine: batch sessions (the design alone,
// 2,000 and 100,000 distinct load rows) against `cat` of their replies; the time per
// load row at 100,000 rows against 2,000; and the start-up to the first drawn screen
// on a pseudo-terminal against `echo`'s first byte, on one that answers the program's
// queries as a terminal does and on one that answers nothing. Counters: value, baseline
// (medians), ratio = value / baseline.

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
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "testing/program_paths.hpp"
#include "testing/read_all.hpp"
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

// The replies of a bridge design (12 V, 1 A, ШЛ, 5 %) and `loadRows` distinct load
// currents, random to six decimals from 0.1 A to 1.5 A (the same ones every run),
// then 999, in a file. Distinct: a few currents repeated would measure a cache.
std::string repliesFile(int loadRows) {
    const std::string path = test_support::scratchPath("bench-" + std::to_string(loadRows) + ".in");
    std::mt19937 random(12);
    std::uniform_int_distribution<int> micros(100'000, 1'500'000);
    std::unordered_set<int> used;
    std::vector<std::string> currents;
    while (static_cast<int>(currents.size()) < loadRows) {
        const int current = micros(random);
        if (!used.insert(current).second) continue;
        char text[16];
        std::snprintf(text, sizeof text, "%d.%06d", current / 1'000'000, current % 1'000'000);
        currents.emplace_back(text);
    }
    test_support::writeBridgeReplies(path, loadRows, {currents.begin(), currents.end()});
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

// Runs the session of `input` and cat of it, one after the other, `state`'s
// iterations long; their times in milliseconds.
struct SideBySide {
    std::vector<double> session;
    std::vector<double> cat;
};

SideBySide sessionBesideCat(benchmark::State& state, const std::string& input) {
    SideBySide times;
    timedRun({test_support::programPath()}, input);  // warm: the first runs pay for the page cache
    timedRun({"cat"}, input);
    for (auto _ : state) {
        times.session.push_back(timedRun({test_support::programPath()}, input));
        times.cat.push_back(timedRun({"cat"}, input));
        state.SetIterationTime(times.session.back() / 1000);
    }
    return times;
}

// A design and `rows` distinct load rows (none: the design alone) against cat of the
// same replies into the same output.
void sessionAgainstCat(benchmark::State& state) {
    const auto rows = static_cast<int>(state.range(0));
    const std::string input = repliesFile(rows);
    const SideBySide times = sessionBesideCat(state, input);
    ::unlink(input.c_str());
    const std::string unit = "ms: " + std::to_string(rows) + " rows / cat";
    reportRatio(state, median(times.session), median(times.cat), unit.c_str());
}
BENCHMARK(sessionAgainstCat)->Arg(0)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(sessionAgainstCat)->Arg(2000)->Arg(100000)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

// The cost of one load row, microseconds: the session of 100,000 distinct rows less the
// design alone, per row, beside the same at 2,000 rows (1 when rows cost alike).
void loadRowCost(benchmark::State& state) {
    const std::string none = repliesFile(0);
    const std::string small = repliesFile(2000);
    const std::string large = repliesFile(100000);
    std::vector<double> perRowSmall;
    std::vector<double> perRowLarge;
    timedRun({test_support::programPath()}, large);
    for (auto _ : state) {
        const double design = timedRun({test_support::programPath()}, none);
        perRowSmall.push_back(1000 * (timedRun({test_support::programPath()}, small) - design) / 2000);
        perRowLarge.push_back(1000 * (timedRun({test_support::programPath()}, large) - design) / 100000);
        state.SetIterationTime(perRowLarge.back() * 100000 / 1e6);
    }
    for (const std::string& file : {none, small, large}) ::unlink(file.c_str());
    reportRatio(state, median(perRowLarge), median(perRowSmall), "us per row: 100000 / 2000 rows");
}
BENCHMARK(loadRowCost)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

// What a terminal answers to the queries among `shown` from `from` on, which it
// moves past them: a cursor position report to each position request, a blinking
// bar to the cursor style request.
std::string answersTo(const std::string& shown, std::size_t& from) {
    static const std::string positionRequest = "\x1b[6n";
    static const std::string styleRequest = "\x1bP$q q\x1b\\";
    std::string answers;
    for (;;) {
        const std::size_t position = shown.find(positionRequest, from);
        const std::size_t style = shown.find(styleRequest, from);
        if (position == std::string::npos && style == std::string::npos) break;
        if (style < position) {
            answers += "\x1bP1$r5 q\x1b\\";
            from = style + styleRequest.size();
        } else {
            answers += "\x1b[1;1R";
            from = position + positionRequest.size();
        }
    }
    // A request cut at the end of what came is looked for again with the next bytes.
    from = std::max(from, shown.size() - std::min(shown.size(), styleRequest.size() - 1));
    return answers;
}

// Reads terminal `master` until `text` has come (or, with an empty text, the first
// byte), answering its queries when `answering`; the milliseconds from `start` to then.
double millisecondsUntilShown(int master, const std::string& text, bool answering, Clock::time_point start) {
    std::string shown;
    std::size_t unanswered = 0;
    char buffer[4096];
    while (shown.empty() || shown.find(text) == std::string::npos) {
        pollfd ready{master, POLLIN, 0};
        if (::poll(&ready, 1, 5000) <= 0) std::abort();
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) std::abort();
        shown.append(buffer, static_cast<std::size_t>(n));
        const std::string answers = answering ? answersTo(shown, unanswered) : "";
        if (!answers.empty() &&
            ::write(master, answers.data(), answers.size()) != static_cast<ssize_t>(answers.size())) {
            std::abort();
        }
    }
    return millisecondsSince(start);
}

// Starts `program` (and `argument`) on a fresh 80 x 25 pseudo-terminal in a UTF-8
// locale, answered when `answering`; the milliseconds until `text` is on it. The
// program is then ended.
double startUpOnATerminal(const std::string& program, const char* argument, const std::string& text, bool answering) {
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
    const double elapsed = millisecondsUntilShown(master, text, answering, start);
    ::kill(child, SIGTERM);
    test_support::readAll(master);
    ::waitpid(child, nullptr, 0);
    ::close(master);
    return elapsed;
}

// The start-up until `awaited` has been drawn in full (the first byte sent to the
// terminal, when empty), against echo's first byte on the same kind of terminal: the
// floor of starting a program there. The terminal answers the queries when
// `answering`; a silent one (a serial console, a minimal emulator) does not.
void startUpAgainstEcho(benchmark::State& state, const char* awaited, bool answering, const char* unit) {
    std::vector<double> program;
    std::vector<double> echo;
    startUpOnATerminal(test_support::programPath(), nullptr, "", answering);  // warm, as above
    startUpOnATerminal("/bin/echo", "x", "", false);
    for (auto _ : state) {
        program.push_back(startUpOnATerminal(test_support::programPath(), nullptr, awaited, answering));
        echo.push_back(startUpOnATerminal("/bin/echo", "x", "", false));
        state.SetIterationTime(program.back() / 1000);
    }
    reportRatio(state, median(program), median(echo), unit);
}
const char* const title = "ПРОГРАММА РАСЧЕТА ВЫПРЯМИТЕЛЯ.";
BENCHMARK_CAPTURE(startUpAgainstEcho, toTheTitle, title, true, "ms: title / echo; answering terminal")
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startUpAgainstEcho, toTheTitleSilent, title, false, "ms: title / echo; silent terminal")
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(startUpAgainstEcho, toTheFirstByte, "", true, "ms: first byte / echo")
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rectifier
