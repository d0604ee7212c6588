// Whole runs of the built program with standard input and standard output both
// redirected: the replies come from <case>.in, and standard output must hold the
// bytes of <case>.out exactly, the fault location masked as XXXX:XXXX.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "testing/program_paths.hpp"
#include "testing/program_process.hpp"
#include "testing/text_files.hpp"

namespace {

using rectifier::test_support::BatchRun;
using rectifier::test_support::runBatch;
using rectifier::test_support::scratchPath;

std::string readFile(const std::string& path) {
    EXPECT_TRUE(std::filesystem::exists(path)) << "cannot read " << path;
    return rectifier::test_support::fileBytes(path);
}

std::string goldenPath(const std::string& name) {
    return rectifier::test_support::sourcePath("app/tests/golden/" + name);
}

// The digits that a fault location is written with.
bool isUpperHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Replaces the location after every " at address " by XXXX:XXXX, once it has been
// checked to be four hex digits, a colon and four hex digits.
std::string maskLocations(std::string text) {
    const std::string marker = " at address ";
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        const std::size_t start = at + marker.size();
        std::string location = text.substr(start, 9);
        bool wellFormed = location.size() == 9 && location[4] == ':';
        for (std::size_t i = 0; i < location.size(); ++i) {
            if (i != 4) wellFormed = wellFormed && isUpperHexDigit(location[i]);
        }
        EXPECT_TRUE(wellFormed) << "location \"" << location << "\"";
        if (wellFormed) text.replace(start, 9, "XXXX:XXXX");
    }
    return text;
}

// Where two transcripts first differ, with the lines around it, for the message.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    const std::size_t from = at < 120 ? 0 : at - 120;
    return "first difference at byte " + std::to_string(at) + "\n--- expected:\n" + expected.substr(from, 240) +
           "\n--- actual:\n" + actual.substr(from, 240);
}

class BatchTranscript : public ::testing::TestWithParam<const char*> {};

TEST_P(BatchTranscript, StandardOutputHoldsTheExpectedBytes) {
    const std::string name = GetParam();
    const std::string expected = readFile(goldenPath(name + ".out"));
    const BatchRun run = runBatch(goldenPath(name + ".in"));
    EXPECT_EQ(run.ended.exitStatus, 0);
    const std::string actual = maskLocations(run.output);
    EXPECT_TRUE(actual == expected) << firstDifference(expected, actual);
}

// Reply files with the Linux line end alone give the very same run.
TEST_P(BatchTranscript, LineFeedsAloneEndRepliesLikeCrLf) {
    const std::string name = GetParam();
    std::string replies = readFile(goldenPath(name + ".in"));
    for (auto at = replies.find("\r\n"); at != std::string::npos; at = replies.find("\r\n", at)) {
        replies.erase(at, 1);
    }
    const std::string path = scratchPath(name + ".lf.in");
    std::ofstream(path, std::ios::binary) << replies;
    const BatchRun crlf = runBatch(goldenPath(name + ".in"));
    const BatchRun lf = runBatch(path);
    EXPECT_EQ(lf.ended.exitStatus, 0);
    EXPECT_TRUE(maskLocations(lf.output) == maskLocations(crlf.output))
        << firstDifference(maskLocations(crlf.output), maskLocations(lf.output));
}

INSTANTIATE_TEST_SUITE_P(Cases, BatchTranscript,
                         ::testing::Values("bridge", "half_wave", "full_wave_centre_tap", "doubler", "bridge_core_pl",
                                           "design_rejections", "load_rejections", "lower_bound_2_accepts_0_2",
                                           "lower_bound_5_refuses_0_5", "lower_bound_10_refuses_1",
                                           "upper_bound_0_1_refuses_0_15", "redo_and_overflow", "first_load_999",
                                           "no_cutoff_angle", "load_without_angle", "input_ends_mid_dialogue",
                                           "empty_input", "values_beyond_extended", "replies_of_10000_digits"),
                         [](const ::testing::TestParamInfo<const char*>& instance) {
                             return std::string(instance.param);
                         });

// Writes `bytes` to a file of the test's own; returns its path.
std::string inputFile(const std::string& name, const std::string& bytes) {
    const std::string path = scratchPath(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// A reply of a megabyte, far beyond what one read of standard input takes: the
// editor keeps its first 255 bytes, so the run is the one of those 255 bytes.
TEST(BatchInput, AReplyOfAMegabyteIsKeptToItsFirst255Bytes) {
    const std::string reply = "0." + std::string((1 << 20) - 3, '0') + "1";
    const std::string kept = reply.substr(0, 255);
    for (const std::string end : {"\r\n12\r\n", ""}) {
        const BatchRun huge = runBatch(inputFile("huge_reply.in", "3\r\n" + reply + end));
        const BatchRun keptOnly = runBatch(inputFile("kept_reply.in", "3\r\n" + kept + end));
        EXPECT_EQ(huge.ended.exitStatus, 0);
        EXPECT_TRUE(maskLocations(huge.output) == maskLocations(keptOnly.output))
            << firstDifference(maskLocations(keptOnly.output), maskLocations(huge.output));
    }
    std::filesystem::remove(scratchPath("huge_reply.in"));
}

}  // namespace
