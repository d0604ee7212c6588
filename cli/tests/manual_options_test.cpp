// The manual page documents exactly the options the command line defines: an option
// added to the definitions and not to doc/rectifier.1 (or left in the page after it
// is gone) fails here, by name.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cli/command_line.hpp"
#include "testing/program_paths.hpp"

namespace rectifier::cli {
namespace {

using Names = std::vector<std::string>;

// A line of man(7) source as text: `\-` a minus, font changes and quotes gone.
std::string plainText(const std::string& line) {
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line.compare(i, 2, "\\-") == 0) {
            text += '-';
            ++i;
        } else if (line.compare(i, 2, "\\f") == 0) {
            i += 2;  // \fB, \fI, \fP, \fR
        } else if (line[i] != '"') {
            text += line[i];
        }
    }
    return text;
}

// The options a paragraph tag names ("-c,--circuit"), or nothing for a tag that is
// not an option (a key, an exit status, a JSON key).
std::string optionsOfTag(const std::string& macroLine) {
    std::istringstream words(plainText(macroLine.substr(macroLine.find(' ') + 1)));
    std::string names;
    for (std::string word; words >> word;) {
        while (!word.empty() && (word.back() == ',' || word.back() == ';')) word.pop_back();
        if (word.size() < 2 || word[0] != '-') {
            if (names.empty()) return {};
            continue;
        }
        names += (names.empty() ? "" : ",") + word;
    }
    return names;
}

// The options of every .TP paragraph whose tag is an option, in the page's order.
Names documentedOptions(std::istream& page) {
    Names options;
    bool tagFollows = false;
    for (std::string line; std::getline(page, line);) {
        if (tagFollows && line.size() > 1 && line[0] == '.') {
            if (std::string names = optionsOfTag(line); !names.empty()) options.push_back(names);
        }
        tagFollows = line == ".TP" || line.starts_with(".TP ");
    }
    return options;
}

Names documentedOptionsOf(const std::string& source) {
    std::istringstream page(source);
    return documentedOptions(page);
}

// The entries of `names` that `others` lacks, one a line.
std::string missingFrom(const Names& names, const Names& others) {
    std::string missing;
    for (const std::string& name : names) {
        if (std::find(others.begin(), others.end(), name) == others.end()) missing += "  " + name + "\n";
    }
    return missing;
}

TEST(ManualOptions, TagsThatNameOptions) {
    const std::vector<std::tuple<std::string, Names>> cases = {
        {".TP\n.BR \\-c \", \" \\-\\-circuit \" \\fILIST\\fP\"\ntext\n", {"-c,--circuit"}},
        {".TP\n.BI \\-\\-diode\\-drop \" LIST\"\n.TP\n.B \\-\\-simulate\n", {"--diode-drop", "--simulate"}},
        {".TP\n.BR \\-h \", \" \\-\\-help\n.TP\n.B \\-\\-version\n", {"-h,--help", "--version"}},
        // Tags that are no options, and an option named outside a tag.
        {".TP\n.BR Ctrl\\-C \" (Ctrl\\-Break)\"\n.TP\n.B 2\n.TP\n.B RECTIFIER_NGSPICE_LIBRARY\n", {}},
        {".PP\n.B \\-\\-plot\nand\n.TP\nindented text\n.B \\-\\-spice\n", {}},
        {".TP 8n\n.BI \\-j \" N\"\n", {"-j"}},
    };
    for (const auto& [source, options] : cases) EXPECT_EQ(documentedOptionsOf(source), options) << source;
}

TEST(ManualOptions, PageDocumentsEveryDefinedOptionAndNoOther) {
    const std::string path = test_support::sourcePath("doc/rectifier.1");
    std::ifstream page(path);
    ASSERT_TRUE(page) << "cannot read " << path;
    const Names documented = documentedOptions(page);
    const Names defined = commandLineOptionNames();
    if (const std::string undocumented = missingFrom(defined, documented); !undocumented.empty()) {
        ADD_FAILURE() << "options defined in cli/command_line.cpp that " << path << " does not document:\n"
                      << undocumented << "each wants a .TP paragraph tagged with its names, as\n"
                      << ".TP\n.BR \\-c \", \" \\-\\-circuit \" \\fILIST\\fP\"\n";
    }
    if (const std::string stale = missingFrom(documented, defined); !stale.empty()) {
        ADD_FAILURE() << "options documented in " << path << " that cli/command_line.cpp does not define:\n" << stale;
    }
}

}  // namespace
}  // namespace rectifier::cli
