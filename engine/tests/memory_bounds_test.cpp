// The memory of a sweep stays bounded whatever its size: a picture of more curves
// than it takes is refused before anything is computed, and one of as many as it
// takes holds a few megabytes. The bound, 100 MB of the child's largest resident
// size, leaves room for the sanitizers' own; holding a million designs took GBs.
// A design's load points are written as they are computed: whatever their number,
// the run takes at most 8 MB more than the parsed list of their currents.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "engine/design_exports.hpp"
#include "testing/program_paths.hpp"
#include "testing/text_files.hpp"

namespace rectifier::engine {
namespace {

constexpr long boundKilobytes = 100 * 1024;

struct MeasuredRun {
    int status = -1;
    std::string errors;
    long maxResidentKilobytes = 0;
};

// The program with `arguments` (single-quoted, so plain words only), standard output
// discarded, and its own largest resident size: wait4 reports the child it waits for,
// where RUSAGE_CHILDREN would give the largest of every child the test process has had.
MeasuredRun measure(const std::string& arguments) {
    const std::string errorsPath = test_support::scratchPath("memory-errors.txt");
    // Under AddressSanitizer the freed blocks it holds back from reuse, up to 256 MB,
    // would count as the program's: a megabyte of them is enough to find misuse.
    const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS}:quarantine_size_mb=1\" exec '" +
                                test_support::programPath() + "' " + arguments + " >/dev/null 2>'" + errorsPath + "'";
    const char* shell[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, shell[0], nullptr, nullptr, const_cast<char* const*>(shell), environ) != 0) {
        ADD_FAILURE() << "cannot start " << command;
        return {};
    }
    int wait = 0;
    rusage usage{};
    while (::wait4(child, &wait, 0, &usage) < 0 && errno == EINTR) {
    }
    return {WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait), test_support::fileBytes(errorsPath),
            usage.ru_maxrss};
}

TEST(MemoryBound, APlotOfAMillionDesignsIsRefusedAtOnce) {
    const std::string svg = test_support::scratchPath("million.svg");
    const MeasuredRun run = measure("design -c 1,2,3,4 -k SHL,OL,PL -U 1:1000:0.01 -I 1 -p 5 --plot " + svg);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors, "rectifier: --plot " + svg + ": 1198812 designs; a picture holds at most " +
                              std::to_string(maxPlotCurves) + " curves\n");
    EXPECT_LT(run.maxResidentKilobytes, boundKilobytes);
}

TEST(MemoryBound, APlotOfAsManyCurvesAsItTakesStaysSmall) {
    const std::string svg = test_support::scratchPath("thousand.svg");
    const MeasuredRun run = measure("design -c 1,2,3,4 -k SHL -U 1:250:1 -I 1 -p 5 -o csv --plot " + svg);
    EXPECT_LE(run.status, 1) << run.errors;  // the lowest voltages have no cut-off angle
    EXPECT_FALSE(test_support::fileBytes(svg).empty());
    EXPECT_LT(run.maxResidentKilobytes, boundKilobytes);
}

// 100,001 load currents: holding their points took 20 to 30 MB beyond the list.
constexpr const char* manyLoads = " -I 1 -p 5 -l 0,0.1:0.19999:0.000001";
constexpr long loadSlackKilobytes = 8 * 1024;

TEST(MemoryBound, TheLoadPointsOfOneDesignAreNotHeld) {
    // The same list parsed, then refused before anything is computed.
    const MeasuredRun listOnly = measure(std::string("design -c 1,2,3,4 -k SHL,OL,PL -U 1:100:1") + manyLoads +
                                         " --plot " + test_support::scratchPath("refused.svg"));
    ASSERT_EQ(listOnly.status, 2) << listOnly.errors;
    for (const char* format : {"json", "csv", "text"}) {
        const MeasuredRun run = measure(std::string("design -c bridge -U 12 -k SHL") + manyLoads + " -o " + format);
        EXPECT_EQ(run.status, 0) << run.errors;
        EXPECT_LT(run.maxResidentKilobytes, listOnly.maxResidentKilobytes + loadSlackKilobytes) << format;
    }
}

}  // namespace
}  // namespace rectifier::engine
