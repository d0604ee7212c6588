// The JSON output as bytes: strings escaped as the JSON library escapes them, one
// design a line inside the array, and the members in the order of the field lists.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "cli/tests/command_run.hpp"
#include "engine/design_writer.hpp"
#include "engine/figures.hpp"
#include "engine/json_text.hpp"
#include "testing/fake_devices.hpp"

namespace rectifier::cli {

using namespace engine;
namespace {

TEST(JsonString, EscapedAsTheJsonLibraryEscapesIt) {
    const std::vector<std::string> values = {"",
                                             "bridge",
                                             "ШЛ",
                                             "no cut-off angle",
                                             "a\"b\\c/d",
                                             std::string("\0\x01\x1f\x7f", 4),
                                             "\b\t\n\f\r\x0b",
                                             "\xe2\x86\x93 \xc2\xb5"};
    for (const std::string& value : values) {
        std::string text;
        appendJsonString(text, value);
        EXPECT_EQ(text, nlohmann::json(value).dump()) << value;
    }
}

// Only lines closed by a newline are returned: "a\nb" gives just "a". A last line without its
// newline would therefore be missed from the count.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// Needs the ordered type: nlohmann::json sorts its keys, which would hide a wrong order in the
// output.
std::vector<std::string> keysOf(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

TEST(JsonWriter, OneDesignALineWithItsMembersInOrder) {
    const CommandRun run =
        runCommand({"design", "-c", "1,3", "-U", "12", "-I", "1", "-k", "SHL", "-p", "5", "-l", "0,1", "-o", "json"});
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<std::string> lines = linesOf(run.output);
    ASSERT_EQ(lines.size(), 4U) << run.output;
    EXPECT_EQ(lines[0], "[");
    EXPECT_EQ(lines[3], "]");
    ASSERT_EQ(lines[1].back(), ',');
    std::vector<std::string> expectedKeys;
    for (const Figure& figure : designFigures()) {
        if (figure.group != FigureGroup::Simulated && figure.group != FigureGroup::Refined) {
            expectedKeys.emplace_back(figure.key);
        }
    }
    std::vector<std::string> expectedLoadKeys;
    for (const LoadFigure& figure : loadFigures()) expectedLoadKeys.emplace_back(figure.key);
    expectedKeys.insert(expectedKeys.end(), {"load", "error"});
    for (const std::string& design : {lines[1].substr(0, lines[1].size() - 1), lines[2]}) {
        const auto object = nlohmann::ordered_json::parse(design);
        EXPECT_EQ(keysOf(object), expectedKeys);
        ASSERT_EQ(object.at("load").size(), 2U);
        EXPECT_EQ(keysOf(object.at("load")[1]), expectedLoadKeys);
    }
    EXPECT_NE(lines[2].find(R"("circuit":"bridge","core":"ШЛ","voltage":12,"current":1,"ripple":5,)"),
              std::string::npos);
    EXPECT_NE(lines[2].find(R"("load":[{"current":0,"cutoff_angle":0,"voltage":17.43},{"current":1,)"),
              std::string::npos);
    EXPECT_TRUE(lines[2].ends_with(R"(],"error":null})")) << lines[2];
}

// finish() without a design before it has to write both brackets, and with no line break between
// them.
TEST(JsonWriter, NoDesignIsAnEmptyArray) {
    test_support::StringOutput output;
    makeJsonWriter(output)->finish();
    EXPECT_EQ(output.bytes, "[]\n");
}

}  // namespace
}  // namespace rectifier::cli
