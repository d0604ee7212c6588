// The command line's sweep of 10,000 designs (4 circuits, 25 voltages, 100 ripples),
// each with 16 load points, written as JSON to /dev/null: the time per design of the
// whole run, beside the time per design of computing the same designs and points in
// this process without writing anything; and a sweep of a million designs in each
// format beside an older build. Counters: value, baseline (medians), ratio.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/command_line.hpp"
#include "engine/sweep.hpp"
#include "fast/fast_cutoff_solver.hpp"
#include "testing/program_paths.hpp"
#include "testing/program_process.hpp"

namespace rectifier {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double designsInSweep = 10000;

const std::vector<std::string> sweepArguments = {"design",        "-c", "1,2,3,4", "-k", "ШЛ",      "-U",
                                                 "10:250:10",     "-I", "1",       "-p", "1:100:1", "-l",
                                                 "0,0.1:1.5:0.1", "-o", "json"};

double microsecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The whole program on `arguments`, standard output to /dev/null; microseconds for each
// of its `designs`.
double programPerDesign(const std::vector<std::string>& arguments, double designs) {
    const auto start = Clock::now();
    const test_support::Spawned child = test_support::spawnProgram(
        "/dev/null",
        [](posix_spawn_file_actions_t* actions, int) {
            posix_spawn_file_actions_addopen(actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        },
        -1, arguments);
    if (test_support::waitForEnd(child).exitStatus != 0) std::abort();
    return microsecondsSince(start) / designs;
}

// The whole program on the sweep, standard output to /dev/null; microseconds per design.
double programPerDesign() {
    const auto start = Clock::now();
    const test_support::Spawned child = test_support::spawnProgram(
        "/dev/null",
        [](posix_spawn_file_actions_t* actions, int) {
            posix_spawn_file_actions_addopen(actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        },
        -1, sweepArguments);
    if (test_support::waitForEnd(child).exitStatus != 0) std::abort();
    return microsecondsSince(start) / designsInSweep;
}

// The same designs and load points computed here, nothing written; microseconds per design.
double computationPerDesign(const engine::DesignRequest& sweep) {
    const auto start = Clock::now();
    FastCutoffSolver solver;
    engine::forEachDesignCase(sweep, [&](const engine::DesignCase& designCase) {
        benchmark::DoNotOptimize(engine::computeDesignCase(designCase, sweep.loads, solver));
    });
    return microsecondsSince(start) / designsInSweep;
}

void jsonSweepAgainstComputation(benchmark::State& state) {
    resetArithmeticFaults();
    const engine::DesignRequest sweep = engine::readDesignRequest(cli::parseCommandLine(sweepArguments).design);
    std::vector<double> program;
    std::vector<double> computation;
    programPerDesign();  // warm: the first run pays for the page cache
    for (auto _ : state) {
        program.push_back(programPerDesign());
        computation.push_back(computationPerDesign(sweep));
        state.SetIterationTime(program.back() * designsInSweep / 1e6);
    }
    state.counters["value"] = median(program);
    state.counters["baseline"] = median(computation);
    state.counters["ratio"] = median(program) / median(computation);
    state.SetLabel("us per design: JSON sweep / computation alone");
}
BENCHMARK(jsonSweepAgainstComputation)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// 10,000 checks of given parts (the five circuits, 20 winding voltages, 100 capacitances,
// the winding's resistance estimated, 16 load points) beside 10,000 designs of the same
// circuits (20 voltages, 100 ripples), each as JSON to /dev/null: microseconds a supply.
void checkSweepAgainstDesignSweep(benchmark::State& state) {
    const std::vector<std::string> shared = {"-c", "1,2,3,4,dual",  "-I", "1",   "-k", "SHL",
                                             "-l", "0,0.1:1.5:0.1", "-o", "json"};
    std::vector<std::string> design = {"design", "-U", "10:200:10", "-p", "1:100:1"};
    std::vector<std::string> check = {"check", "--winding-voltage", "10:200:10", "-C", "1000:100000:1000"};
    design.insert(design.end(), shared.begin(), shared.end());
    check.insert(check.end(), shared.begin(), shared.end());
    std::vector<double> checks;
    std::vector<double> designs;
    programPerDesign(check, designsInSweep);  // warm
    for (auto _ : state) {
        checks.push_back(programPerDesign(check, designsInSweep));
        designs.push_back(programPerDesign(design, designsInSweep));
        state.SetIterationTime((checks.back() + designs.back()) * designsInSweep / 1e6);
    }
    state.counters["value"] = median(checks);
    state.counters["baseline"] = median(designs);
    state.counters["ratio"] = median(checks) / median(designs);
    state.SetLabel("us a supply: check sweep / design sweep, JSON");
}
BENCHMARK(checkSweepAgainstDesignSweep)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// A run of the program at `binary` on `arguments`, standard output to /dev/null: its
// seconds and its peak resident size in MiB.
struct WholeRun {
    double seconds = 0;
    double peakMiB = 0;
};

WholeRun runToDevNull(const std::string& binary, const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
    return {.seconds = microsecondsSince(start) / 1e6, .peakMiB = static_cast<double>(usage.ru_maxrss) / 1024};
}

// A sweep of a million designs (4 circuits, 25 voltages, 100 currents, 100 ripples, no
// load points) written in one format to /dev/null: the seconds of the whole run, beside
// those of the program that RECTIFIER_BASELINE_BINARY names (an older build), the two
// run in turn; without it the baseline is 0. The label has both peak resident sizes.
void millionDesignSweep(benchmark::State& state, const std::string& format) {
    const std::vector<std::string> arguments = {"design", "-c",         "1,2,3,4", "-k",      "ШЛ", "-U",  "10:250:10",
                                                "-I",     "0.1:10:0.1", "-p",      "1:100:1", "-o", format};
    const char* baseline = std::getenv("RECTIFIER_BASELINE_BINARY");
    std::vector<double> ours;
    std::vector<double> theirs;
    double ourPeak = 0;
    double theirPeak = 0;
    for (auto _ : state) {
        const WholeRun run = runToDevNull(test_support::programPath(), arguments);
        ours.push_back(run.seconds);
        ourPeak = std::max(ourPeak, run.peakMiB);
        if (baseline != nullptr) {
            const WholeRun other = runToDevNull(baseline, arguments);
            theirs.push_back(other.seconds);
            theirPeak = std::max(theirPeak, other.peakMiB);
        }
        state.SetIterationTime(run.seconds);
    }
    state.counters["value"] = median(ours);
    state.counters["baseline"] = median(theirs);
    state.counters["ratio"] = theirs.empty() ? 0 : median(ours) / median(theirs);
    char label[96];
    std::snprintf(label, sizeof label, "s: 10^6 designs as %s / baseline; peak %.1f / %.1f MiB", format.c_str(),
                  ourPeak, theirPeak);
    state.SetLabel(label);
}
BENCHMARK_CAPTURE(millionDesignSweep, csv, std::string("csv"))
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(millionDesignSweep, json, std::string("json"))
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(millionDesignSweep, text, std::string("text"))
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace rectifier
