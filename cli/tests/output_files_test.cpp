// The files the command line writes: two outputs that would write one file (standard
// error among them), and a sweep's netlists numbered beside a name that is not a
// file's, are usage errors, and a write that fails (here at the file size limit) leaves the old
// file whole and is told in one line, with status 1.

#include "engine/output_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/tests/command_run.hpp"
#include "testing/case_name.hpp"
#include "testing/program_paths.hpp"
#include "testing/text_files.hpp"

namespace rectifier::cli {

using namespace engine;
namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;

// As the arguments in the export tests, but with the voltages open, since their count decides
// whether netlists are numbered.
Arguments bridgeDesign(const Arguments& more, const char* voltages = "12") {
    Arguments arguments{"design", "-c", "bridge", "-U", voltages, "-I", "1", "-k", "SHL", "-p", "5"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// A scratch folder of this test's own, emptied.
std::string scratchFolder(const char* name) {
    // remove_all accepts a folder that is not there. Starting empty matters because some tests
    // count the entries or look for files that must be new.
    const std::string folder = test_support::scratchPath(name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::ptrdiff_t entriesOf(const std::string& folder) {
    return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
}

// One pair of paths that lead to the same file. They are relative to the scratch folder, and
// `voltages` sets the number of designs and with it the names of the netlists.
struct SameFile {
    const char* name;
    const char* voltages;
    const char* plot;
    const char* spice;
    const char* message;  // after "rectifier: "
};

class SameFileTest : public ::testing::TestWithParam<SameFile> {};

// The folder is prepared with an old file, a link to it and a subfolder, so that each kind of
// clash can occur. The run must end with status 2 and leave the old file's content as it was.
TEST_P(SameFileTest, IsAUsageErrorBeforeAnyOutput) {
    const SameFile& c = GetParam();
    const std::string folder = scratchFolder("same-file");
    std::ofstream(folder + "/old.svg") << "old";
    // A relative link target is resolved from the link's own folder, so this leads to the old.svg
    // beside it.
    fs::create_symlink("old.svg", folder + "/link.cir");
    fs::create_directories(folder + "/sub");
    const fs::path caller = fs::current_path();
    // Running inside the folder keeps the paths short and the expected messages free of the
    // scratch path.
    fs::current_path(folder);
    const CommandRun run = runCommand(bridgeDesign({"--plot", c.plot, "--spice", c.spice}, c.voltages));
    fs::current_path(caller);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, std::string("rectifier: ") + c.message + "\n");
    EXPECT_EQ(test_support::fileBytes(folder + "/old.svg"), "old");
}

INSTANTIATE_TEST_SUITE_P(Outputs, SameFileTest,
                         ::testing::Values(SameFile{"OnePath", "12", "out.svg", "out.svg",
                                                    "--plot out.svg and --spice out.svg: the same file"},
                                           SameFile{"AnotherPathToANewFile", "12", "sub/../new", "new",
                                                    "--plot sub/../new and --spice new: the same file"},
                                           SameFile{"ALink", "12", "old.svg", "link.cir",
                                                    "--plot old.svg and --spice link.cir: the same file"},
                                           SameFile{"ANumberedNetlist", "12,24,36", "n-2.cir", "n.cir",
                                                    "--plot n-2.cir and --spice n-2.cir: the same file"}),
                         test_support::CaseName{});

TEST(SameFileTest, DistinctFilesAndSharedDevicesAreWritten) {
    const std::string folder = scratchFolder("distinct-files");
    const CommandRun run =
        runCommand(bridgeDesign({"--plot", folder + "/n-3.cir", "--spice", folder + "/n.cir"}, "12,24"));
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_TRUE(fs::exists(folder + "/n-2.cir"));
    EXPECT_EQ(runCommand(bridgeDesign({"--plot", "/dev/null", "--spice", "/dev/null"})).status, 0);
}

// A sweep's netlists are numbered beside the name given: a name that is not a file's
// would put them beside a device (/dev/null-1) or inside a folder (outd/-1).
struct UnnumberableName {
    const char* name;
    const char* spice;  // in the scratch folder, which holds a FIFO and a folder
    const char* kind;
};

class UnnumberableNetlistName : public ::testing::TestWithParam<UnnumberableName> {};

TEST_P(UnnumberableNetlistName, IsAUsageErrorBeforeAnything) {
    const std::string folder = scratchFolder("unnumberable");
    ASSERT_EQ(::mkfifo((folder + "/fifo").c_str(), 0600), 0);
    fs::create_directories(folder + "/outd");
    const fs::path caller = fs::current_path();
    fs::current_path(folder);
    const CommandRun run = runCommand(bridgeDesign({"--spice", GetParam().spice}, "12,24"));
    fs::current_path(caller);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, std::string("rectifier: --spice ") + GetParam().spice + ": a " + GetParam().kind +
                              "; the netlists of a sweep are files numbered after a file's name "
                              "(FILE-1.cir, FILE-2.cir, ...)\n");
    EXPECT_EQ(entriesOf(folder), 2);
    EXPECT_EQ(entriesOf(folder + "/outd"), 0);
    if (std::string(GetParam().kind) == "device") {
        EXPECT_EQ(runCommand(bridgeDesign({"--spice", GetParam().spice})).status, 0)
            << "one design's netlist goes to the device";
    }
}

INSTANTIATE_TEST_SUITE_P(Names, UnnumberableNetlistName,
                         ::testing::Values(UnnumberableName{"Device", "/dev/null", "device"},
                                           UnnumberableName{"Fifo", "fifo", "FIFO"},
                                           UnnumberableName{"Folder", "outd", "folder"},
                                           UnnumberableName{"TrailingSlash", "outd/", "folder"}),
                         test_support::CaseName{});

// `command` (the program's path first, then the shell's words) in the scratch folder
// `folder`: its exit status and what it wrote to standard output.
struct ShellRun {
    int status = -1;
    std::string output;
};

ShellRun runInShell(const std::string& folder, const std::string& command) {
    const std::string outputPath = folder + "/shell-output";
    const std::string line = "cd '" + folder + "' && '" + test_support::programPath() + "' " + command;
    const int wait = std::system(("(" + line + ") >'" + outputPath + "'").c_str());
    return {WIFSIGNALED(wait) ? 128 + WTERMSIG(wait) : WEXITSTATUS(wait), test_support::fileBytes(outputPath)};
}

// A file replaced whole would lose the lines standard error appended to it.
TEST(SameFileTest, StandardErrorIsOneOfTheOutputs) {
    const std::string folder = scratchFolder("standard-error-output");
    const std::string design = "design -c bridge -U 12,24 -I 1 -k SHL -p 5 ";
    EXPECT_EQ(runInShell(folder, design + "--plot log.svg 2>log.svg").status, 2);
    EXPECT_EQ(test_support::fileBytes(folder + "/log.svg"),
              "rectifier: --plot log.svg and standard error: the same file\n");
    EXPECT_EQ(runInShell(folder, design + "--spice n.cir 2>n-2.cir").status, 2);
    EXPECT_EQ(test_support::fileBytes(folder + "/n-2.cir"),
              "rectifier: --spice n-2.cir and standard error: the same file\n");
    // Standard output and standard error may share their file.
    EXPECT_EQ(runInShell(folder, design + "--plot p.svg >both 2>&1").status, 0);
}

// /dev/stdout into a pipe is a link to a descriptor with no path, not a dangling link.
TEST(DiskFiles, APlotToStandardOutputInAPipeIsWritten) {
    const std::string folder = scratchFolder("plot-to-pipe");
    const ShellRun run = runInShell(folder, "design -c bridge -U 12 -I 1 -k SHL -p 5 -o json --plot /dev/stdout | cat");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("<svg"), std::string::npos);
    EXPECT_NE(run.output.find("</svg>"), std::string::npos);
}

// `rectifier ARGUMENTS`, standard output to `output`, under a file size limit of one
// block of 512 bytes; its exit status (128 + the signal for a death by signal) and
// standard error.
struct LimitedRun {
    // Stays -1 unless a run sets it, a value no exit status has.
    int status = -1;
    std::string errors;
};

// The limit is set in a shell, which then becomes the program through exec, so it holds for the
// program's files. The arguments are put in single quotes and must not contain one. Standard error
// goes to a file under the same limit, so it has to fit in 512 bytes.
LimitedRun runUnderFileSizeLimit(const Arguments& arguments, const std::string& output) {
    const std::string errorsPath = test_support::scratchPath("limited-errors.txt");
    std::string command = "ulimit -f 1 && exec '" + test_support::programPath() + "'";
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    command += " >'" + output + "' 2>'" + errorsPath + "'";
    const int wait = std::system(command.c_str());
    // By default the system ends a process that writes past the limit with a signal. That would
    // show here as 128 or more, apart from the program's own status 1.
    const int status = WIFSIGNALED(wait) ? 128 + WTERMSIG(wait) : WEXITSTATUS(wait);
    return {status, test_support::fileBytes(errorsPath)};
}

TEST(FileSizeLimit, APlotBeyondItLeavesTheOldFileAndIsOneLine) {
    const std::string plot = scratchFolder("size-limit") + "/plot.svg";
    std::ofstream(plot) << "old picture";
    // Standard output goes to /dev/null, which the limit does not affect, so the plot is the file
    // that meets it.
    const LimitedRun run = runUnderFileSizeLimit(bridgeDesign({"--plot", plot}), "/dev/null");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "rectifier: cannot write " + plot + ": File too large\n");
    EXPECT_EQ(test_support::fileBytes(plot), "old picture");
    // The old picture is the single entry: no partly written file stays beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(plot).parent_path()), fs::directory_iterator()), 1);
}

// open() and write() return an empty string on success and the reason otherwise. Two files are
// opened but one is written, which shows that opening alone does not touch an existing file.
TEST(DiskFiles, AnOpenedFileTakesItsWriteAndOneNeverWrittenStaysAsItWas) {
    const std::string folder = scratchFolder("opened-files");
    std::ofstream(folder + "/kept.svg") << "old picture";
    {
        DiskFiles files;
        ASSERT_EQ(files.open(folder + "/written.svg"), "");
        ASSERT_EQ(files.open(folder + "/kept.svg"), "");
        EXPECT_EQ(files.write(folder + "/written.svg", "new picture"), "");
        // Checked while `files` still exists: the new content is in place once write() returns,
        // not at destruction.
        EXPECT_EQ(test_support::fileBytes(folder + "/written.svg"), "new picture");
        EXPECT_EQ(test_support::fileBytes(folder + "/kept.svg"), "old picture");
    }
    EXPECT_EQ(test_support::fileBytes(folder + "/kept.svg"), "old picture");
    // Counted after the block, when `files` is gone: just written.svg and kept.svg remain.
    EXPECT_EQ(entriesOf(folder), 2);  // no temporary file left behind
    EXPECT_EQ(DiskFiles().open(folder + "/no-such-folder/plot.svg"), "No such file or directory");
}

TEST(FileSizeLimit, StandardOutputBeyondItIsOneLine) {
    const std::string output = scratchFolder("size-limit-output") + "/designs.json";
    const LimitedRun run = runUnderFileSizeLimit(
        {"design", "-c", "1,2,3,4", "-U", "12", "-I", "1", "-k", "SHL", "-p", "5", "-o", "json"}, output);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "rectifier: cannot write to standard output: File too large\n");
}

}  // namespace
}  // namespace rectifier::cli
