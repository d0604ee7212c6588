// The built program run as a command: a sweep of every circuit, every core and two
// voltages in each format (JSON parsed back, CSV read by Python's csv module), the
// exit statuses, and a failed write.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "simulation/simulator.hpp"
#include "testing/poll_until.hpp"
#include "testing/program_paths.hpp"
#include "testing/program_process.hpp"

namespace rectifier::cli {
namespace {

using test_support::BatchRun;
using test_support::runBatch;
using Arguments = std::vector<std::string>;

// The order matters here and in the two lists below: it repeats the -c, -k and -U arguments of
// runSweep, because the tests turn a design's number into its circuit, core and voltage by index.
// Reorder one and the other must follow.
const char* const circuits[] = {"half-wave", "centre-tap", "bridge", "doubler"};
const char* const cores[] = {"ШЛ", "ОЛ", "ПЛ"};
const double voltages[] = {12, 24};

// The locale's LC_ALL for the life of the object.
class LocaleSetting {
public:
    // The old value is copied into a string before setenv, which may invalidate the pointer that
    // getenv returned.
    explicit LocaleSetting(const char* name) {
        if (const char* old = std::getenv("LC_ALL")) old_ = old;
        ::setenv("LC_ALL", name, 1);
    }
    ~LocaleSetting() {
        // An empty old_ stands for "was not set", so an LC_ALL that was set but empty comes back
        // unset. Locale lookup treats the two alike.
        if (old_.empty()) ::unsetenv("LC_ALL");
        else ::setenv("LC_ALL", old_.c_str(), 1);
    }

private:
    std::string old_;
};

BatchRun runCommand(Arguments arguments) { return runBatch("/dev/null", arguments); }

// 4 circuits x 3 cores x 2 voltages, with three load points, in `format`.
BatchRun runSweep(const char* format) {
    return runCommand({"design", "-c", "half-wave,centre-tap,bridge,doubler", "-k", "ШЛ,ОЛ,ПЛ", "-U", "12,24", "-I",
                       "1", "-p", "5", "-l", "0,0.5,1.5", "-o", format});
}

// The JSON number is parsed as a double, and must be narrowed before it is compared with a float:
// 0.1 as a double and 0.1f are not equal.
float singleOf(const nlohmann::json& number) { return static_cast<float>(number.get<double>()); }

TEST(ProgramSweep, JsonParsesBackInTheSweepsOrder) {
    const BatchRun run = runSweep("json");
    EXPECT_EQ(run.ended.exitStatus, 0);
    EXPECT_EQ(run.ended.standardError, "");
    const nlohmann::json designs = nlohmann::json::parse(run.output);
    // An assertion, not an expectation: the loop indexes the tables by the design's number, and
    // more than 24 designs would run past their ends.
    ASSERT_EQ(designs.size(), 24u);
    for (std::size_t i = 0; i < designs.size(); ++i) {
        const nlohmann::json& design = designs[i];
        // Each circuit spans 3 x 2 = 6 designs and each core 2. Design 15 is circuit 15 / 6 = 2
        // (bridge), core 15 / 2 % 3 = 1 (ОЛ) and voltage 15 % 2 = 1 (24 V).
        EXPECT_EQ(design.at("circuit"), circuits[i / 6]) << i;
        EXPECT_EQ(design.at("core"), cores[i / 2 % 3]) << i;
        EXPECT_EQ(design.at("voltage"), voltages[i % 2]) << i;
        // at() throws for a missing key, so a good design must still carry "error", with null in
        // it.
        EXPECT_TRUE(design.at("error").is_null()) << i;
        EXPECT_EQ(design.at("load").size(), 3u) << i;
        EXPECT_TRUE(design.at("winding_voltage").is_number()) << i;
    }
}

// The CSV read by Python's csv module, handed back as JSON: a list of rows, each a
// mapping of the header's names to the fields.
nlohmann::json readByPython(const std::string& csv) {
    const std::string path = ::testing::TempDir() + "program_sweep.csv";
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before Python opens it. Binary mode keeps the CR LF row ends as the program wrote them.
    std::ofstream(path, std::ios::binary) << csv;
    // The script stands in single quotes for the shell, so it may hold double quotes only. With
    // newline="" the csv module sees the row ends untranslated.
    const std::string command =
        "python3 -c 'import csv, json, sys; "
        "print(json.dumps(list(csv.DictReader(open(sys.argv[1], newline=\"\", encoding=\"utf-8\")))))' " +
        path;
    FILE* python = ::popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    // Only n bytes of the buffer are valid, the last piece being shorter. Reading goes on to the
    // end of the output before pclose, so Python is never left writing to a closed pipe.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, python)) > 0;) output.append(buffer, n);
    EXPECT_EQ(::pclose(python), 0);
    return nlohmann::json::parse(output);
}

// A field of the CSV holds the same Single as the JSON value, or is empty for null.
void expectSameValue(const nlohmann::json& field, const nlohmann::json& value, const std::string& where) {
    // The csv module hands back every field as a string, numbers included, so the JSON value's
    // type decides how the field is compared.
    const std::string text = field.get<std::string>();
    if (value.is_null()) {
        EXPECT_EQ(text, "") << where;
    } else if (value.is_string()) {
        EXPECT_EQ(text, value.get<std::string>()) << where;
    } else {
        // Compared as numbers, so the two formats may spell the same Single differently.
        EXPECT_EQ(std::stof(text), singleOf(value)) << where << ": " << text;
    }
}

TEST(ProgramSweep, CsvIsReadByPythonAndHoldsTheJsonValues) {
    const BatchRun csv = runSweep("csv");
    EXPECT_EQ(csv.ended.exitStatus, 0);
    const nlohmann::json rows = readByPython(csv.output);
    const nlohmann::json designs = nlohmann::json::parse(runSweep("json").output);
    // DictReader takes the header as the keys and doesn't count it as a row: 24 designs of one
    // design row and three load rows make 96.
    ASSERT_EQ(rows.size(), 24u * 4);
    for (std::size_t d = 0; d < designs.size(); ++d) {
        // Design 2, for one, has its own figures in row 8 and its load points in rows 9 to 11.
        const nlohmann::json& designRow = rows[d * 4];
        EXPECT_EQ(designRow.at("load_current"), "");
        for (const auto& [key, value] : designs[d].items()) {
            // "load" is an array in the JSON and has no column of its own; its points are checked
            // against the load rows below.
            if (key != "load") expectSameValue(designRow.at(key), value, key + " of design " + std::to_string(d));
        }
        for (std::size_t p = 0; p < 3; ++p) {
            const nlohmann::json& loadRow = rows[d * 4 + 1 + p];
            const nlohmann::json& point = designs[d].at("load")[p];
            // The CSV puts load_ before the JSON's names, so that a point's "voltage" does not
            // clash with the design's own "voltage" column.
            for (const char* key : {"current", "cutoff_angle", "voltage"}) {
                expectSameValue(loadRow.at(std::string("load_") + key), point.at(key), key);
            }
            // A load row repeats the circuit, so it can be told whose it is, but leaves the
            // design's winding voltage empty.
            expectSameValue(loadRow.at("circuit"), designs[d].at("circuit"), "circuit of a load row");
            EXPECT_EQ(loadRow.at("winding_voltage"), "");
        }
    }
}

// --csv-units names each column's unit after its key; the rows are the same, and
// without it the headings are the keys alone, as scripts read them.
TEST(ProgramSweep, CsvUnitsAreInTheHeadingsOnlyWhenAsked) {
    const Arguments design = {"design", "-c", "bridge", "-k", "SHL", "-U", "12", "-I",
                              "1",      "-p", "5",      "-l", "0.5", "-o", "csv"};
    Arguments withUnits = design;
    withUnits.push_back("--csv-units");
    const std::string plain = runCommand(design).output;
    const std::string units = runCommand(withUnits).output;
    const std::string plainHeader = plain.substr(0, plain.find("\r\n"));
    const std::string unitsHeader = units.substr(0, units.find("\r\n"));
    EXPECT_EQ(plain.substr(plainHeader.size()), units.substr(unitsHeader.size()));
    EXPECT_EQ(plainHeader.find('['), std::string::npos);
    for (const char* heading : {"circuit,core,voltage [V],current [A],ripple [%],", ",winding_voltage [V],",
                                ",filter_capacitance [F],", ",load_current [A],", ",error"}) {
        EXPECT_NE(unitsHeader.find(heading), std::string::npos) << heading << " in " << unitsHeader;
    }
}

TEST(ProgramSweep, TextHasABlockPerDesignInTheSweepsOrder) {
    const LocaleSetting utf8("C.UTF-8");
    const BatchRun run = runSweep("text");
    EXPECT_EQ(run.ended.exitStatus, 0);
    std::size_t position = 0;
    for (int i = 0; i < 24; ++i) {
        const std::string note = i / 6 == 3 ? " (symmetric: the capacitors' midpoint tied to the winding)" : "";
        const std::string heading = std::string(circuits[i / 6]) + note + ", core " + cores[i / 2 % 3] + ": " +
                                    (i % 2 == 0 ? "12" : "24") + " V, 1 A, ripple 5 %\n";
        position = run.output.find(heading, position);
        ASSERT_NE(position, std::string::npos) << heading;
    }
}

TEST(ProgramSweep, TextIsInTheLocalesCharacterSet) {
    const Arguments bridge = {"design", "-c", "bridge", "-U", "12", "-I", "1", "-k", "ШЛ", "-p", "5"};
    {
        const LocaleSetting utf8("C.UTF-8");
        const std::string text = runCommand(bridge).output;
        EXPECT_NE(text.find("core ШЛ:"), std::string::npos);
        EXPECT_NE(text.find("6319 µF\n"), std::string::npos);
        EXPECT_NE(text.find("0.9325 Ω (core estimate)\n"), std::string::npos);
    }
    const LocaleSetting ascii("C");
    const std::string text = runCommand(bridge).output;
    EXPECT_NE(text.find("core SHL:"), std::string::npos);
    EXPECT_NE(text.find("6319 uF\n"), std::string::npos);
    EXPECT_NE(text.find("0.9325 Ohm (core estimate)\n"), std::string::npos);
}

TEST(ProgramHelp, NamesTheCoresOnceWhereCyrillicBecomesLatin) {
    const LocaleSetting ascii("C");
    const std::string help = runCommand({"--help"}).output;
    // The match runs from the first name straight through to "strip-wound", so a Latin name listed
    // twice, once for its Cyrillic spelling, would break it.
    EXPECT_NE(help.find("core type: SHL, OL, PL, strip-wound"), std::string::npos) << help;
}

// A bridge at 1.5 V has no cut-off angle and one for 1E-33 A overflows; the design at
// 12 V and 1 A among them is computed as if alone.
TEST(ProgramStatus, DesignsWithoutAngleOrWithAFaultAmongGoodOnesEndWithStatusOne) {
    const BatchRun run = runCommand(
        {"design", "-c", "bridge", "-U", "1.5,12", "-I", "1E-33,1", "-k", "SHL", "-p", "5", "-l", "0", "-o", "json"});
    EXPECT_EQ(run.ended.exitStatus, 1);
    EXPECT_EQ(run.ended.standardError, "");
    const nlohmann::json designs = nlohmann::json::parse(run.output);
    ASSERT_EQ(designs.size(), 4u);
    EXPECT_EQ(designs[0].at("error"), "overflow");
    EXPECT_TRUE(designs[0].at("winding_resistance").is_null());
    EXPECT_EQ(designs[1].at("error"), "no cut-off angle");
    EXPECT_TRUE(designs[1].at("param_a").is_number());
    EXPECT_TRUE(designs[1].at("cutoff_angle").is_null());
    EXPECT_TRUE(designs[1].at("load")[0].at("voltage").is_null());
    EXPECT_EQ(designs[2].at("error"), "overflow");
    const BatchRun alone =
        runCommand({"design", "-c", "bridge", "-U", "12", "-I", "1", "-k", "SHL", "-p", "5", "-l", "0", "-o", "json"});
    EXPECT_EQ(alone.ended.exitStatus, 0);
    EXPECT_EQ(designs[3], nlohmann::json::parse(alone.output).at(0));
}

// A load point beyond the solver's reach is no failure of its design.
TEST(ProgramStatus, ALoadPointWithoutAngleKeepsStatusZero) {
    const BatchRun run = runCommand(
        {"design", "-c", "bridge", "-U", "3", "-I", "1", "-k", "SHL", "-p", "5", "-l", "0.1,1.5", "-o", "json"});
    EXPECT_EQ(run.ended.exitStatus, 0);
    const nlohmann::json load = nlohmann::json::parse(run.output).at(0).at("load");
    EXPECT_TRUE(load[0].at("voltage").is_number());
    EXPECT_TRUE(load[1].at("cutoff_angle").is_null());
    EXPECT_TRUE(load[1].at("voltage").is_null());
}

struct StatusCase {
    Arguments arguments;
    int status;
    bool writesOutput;
};

TEST(ProgramStatus, UsageErrorsWriteNothingOnStandardOutput) {
    // The last two are well-formed numbers that are out of range. They ask for JSON and CSV so
    // that an opening bracket or a header written before the check would show as output.
    const StatusCase cases[] = {
        {{"--version"}, 0, true},
        {{"--help"}, 0, true},
        {{"--bogus"}, 2, false},
        {{"design", "-c", "bridge", "-U", "12", "-I", "1", "-k", "SHL", "-p", "0.5", "-o", "json"}, 2, false},
        {{"design", "-c", "bridge", "-U", "12", "-I", "1", "-k", "SHL", "-p", "5", "-l", "2", "-o", "csv"}, 2, false},
    };
    for (const auto& c : cases) {
        const BatchRun run = runCommand(c.arguments);
        EXPECT_EQ(run.ended.exitStatus, c.status) << c.arguments.back();
        EXPECT_EQ(!run.output.empty(), c.writesOutput) << c.arguments.back();
        // Standard error is empty exactly when the status is 0: every refusal must say something,
        // and a success nothing.
        EXPECT_EQ(run.ended.standardError.empty(), c.status == 0) << c.arguments.back();
    }
}

TEST(ProgramStatus, AFailedWriteIsOneLineOnStandardErrorWithStatusOne) {
    // Every write to /dev/full fails with ENOSPC. The child opens it as its standard output
    // itself, so the action ignores the descriptor it is handed.
    const test_support::Spawned child = test_support::spawnProgram(
        "/dev/null",
        [](posix_spawn_file_actions_t* actions, int) {
            posix_spawn_file_actions_addopen(actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
        },
        -1, {"design", "-c", "1,2,3,4", "-U", "12", "-I", "1", "-k", "SHL", "-p", "5", "-o", "json"});
    const test_support::Ended ended = test_support::waitForEnd(child);
    EXPECT_EQ(ended.exitStatus, 1);
    // The whole of standard error is compared: with four designs to write, a message repeated for
    // each would fail here.
    EXPECT_EQ(ended.standardError, "rectifier: cannot write to standard output: No space left on device\n");
}

// The sweep ends at the failed write: of 2000 designs, those after it write no netlist.
TEST(ProgramStatus, AFailedWriteEndsTheSweepThere) {
    const std::string folder = test_support::scratchPath("full-output");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const test_support::Spawned child = test_support::spawnProgram(
        "/dev/null",
        [](posix_spawn_file_actions_t* actions, int) {
            posix_spawn_file_actions_addopen(actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
        },
        -1,
        {"design", "-c", "bridge", "-U", "10:2009:1", "-I", "1", "-k", "SHL", "-p", "5", "-o", "json", "--spice",
         folder + "/n.cir"});
    const test_support::Ended ended = test_support::waitForEnd(child);
    EXPECT_EQ(ended.exitStatus, 1);
    EXPECT_EQ(ended.standardError, "rectifier: cannot write to standard output: No space left on device\n");
    const auto netlists =
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
    EXPECT_GT(netlists, 0);
    EXPECT_LT(netlists, 2000);
}

TEST(ProgramStatus, AReaderThatLeavesEndsItQuietlyWithStatusZero) {
    // The reading end is closed before the program starts, so its very first write already finds
    // no reader, whatever the timing.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    const test_support::Spawned child = test_support::spawnProgram(
        "/dev/null", test_support::toPipe, ends[1],
        {"design", "-c", "1,2,3,4", "-U", "1:100:1", "-I", "1", "-k", "SHL", "-p", "5", "-o", "csv"});
    ::close(ends[1]);
    const test_support::Ended ended = test_support::waitForEnd(child);
    EXPECT_EQ(ended.exitStatus, 0);
    EXPECT_EQ(ended.standardError, "");
}

// A sweep that simulates, long enough (501 designs of some 50 ms each) to be in its
// middle: each design reaches the reader when it is done, and SIGTERM there keeps
// those, whole rows.
TEST(ProgramSignals, ASweepEndedBySigtermKeepsTheDesignsWrittenSoFar) {
    if (!simulatorUnavailableReason().empty()) GTEST_SKIP() << simulatorUnavailableReason();
    // A pipe reports its end only when the last writing end is closed, so ours is closed after the
    // spawn; readToEnd would otherwise wait for ever.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const test_support::Spawned child = test_support::spawnProgram(
        "/dev/null", test_support::toPipe, ends[1],
        {"design", "-c", "bridge", "-U", "10:60:0.1", "-I", "1", "-k", "SHL", "-p", "5", "--simulate", "-o", "csv"});
    ::close(ends[1]);
    std::string output;
    const auto firstDesignArrived = [&] {
        char buffer[4096];
        const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
        if (n > 0) output.append(buffer, static_cast<std::size_t>(n));
        // True only when a design row follows the header and the last byte read ends a row. A
        // header alone does not do: the signal must come after a design has been written.
        return output.find("\r\nbridge,") != std::string::npos && output.ends_with("\r\n");
    };
    // The result is asserted only after the child has been signalled and waited for, so a failure
    // here leaves no process running.
    const bool arrived = test_support::pollUntil(firstDesignArrived, std::chrono::seconds(20));
    ::kill(child.pid, SIGTERM);
    // The rest is read before waiting, since a program blocked on a full pipe could not end.
    output += test_support::readToEnd(ends[0]);
    const test_support::Ended ended = test_support::waitForEnd(child);
    ASSERT_TRUE(arrived) << output;
    // The shell's convention for an end by signal: 128 + 15 = 143 for SIGTERM.
    EXPECT_EQ(ended.exitStatus, 128 + SIGTERM);
    EXPECT_TRUE(output.starts_with("circuit,")) << output;
    EXPECT_TRUE(output.ends_with("\r\n")) << output;
}

}  // namespace
}  // namespace rectifier::cli
