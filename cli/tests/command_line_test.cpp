// The command line: what each option reads, help and version, and every refusal
// (one line on standard error, status 2, nothing on standard output).

#include "cli/command_line.hpp"
#include "engine/request_error.hpp"
#include "engine/request_options.hpp"
#include "engine/study_options.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "cli/tests/command_run.hpp"
#include "engine/design_request.hpp"
#include "engine/sweep.hpp"

namespace rectifier::cli {

using namespace engine;
namespace {

using Arguments = std::vector<std::string>;

// The sweep of `arguments`, the required options not among them added with the
// bridge design's values.
DesignRequest sweepOf(Arguments arguments) {
    const std::vector<std::array<const char*, 3>> required = {{"-c", "--circuit", "bridge"},
                                                              {"-U", "--voltage", "12"},
                                                              {"-I", "--current", "1"},
                                                              {"-k", "--core", "SHL"},
                                                              {"-p", "--ripple", "5"}};
    const Arguments given = arguments;
    arguments.insert(arguments.begin(), "design");
    for (const auto& [shortName, longName, value] : required) {
        if (std::find(given.begin(), given.end(), shortName) == given.end() &&
            std::find(given.begin(), given.end(), longName) == given.end()) {
            arguments.insert(arguments.end(), {shortName, value});
        }
    }
    return readDesignRequest(parseCommandLine(arguments).design);
}

TEST(CommandLine, CircuitsByNameAndMenuCode) {
    using enum RectifierKind;
    EXPECT_EQ(sweepOf({"-c", "half-wave,centre-tap,center-tap,bridge,doubler"}).circuits,
              (std::vector{HalfWave, FullWaveCenterTap, FullWaveCenterTap, Bridge, Doubler}));
    EXPECT_EQ(sweepOf({"--circuit", "1,2.0,3,4,BRIDGE"}).circuits,
              (std::vector{HalfWave, FullWaveCenterTap, Bridge, Doubler, Bridge}));
}

TEST(CommandLine, CoresInEverySpelling) {
    using enum CoreType;
    EXPECT_EQ(sweepOf({"-k", "ШЛ,ОЛ,ПЛ,шл,ол,пл"}).cores, (std::vector{Shl, Ol, Pl, Shl, Ol, Pl}));
    EXPECT_EQ(sweepOf({"--core", "SHL,ol,Pl"}).cores, (std::vector{Shl, Ol, Pl}));
}

TEST(CommandLine, NumbersAreReadAsTypedReplies) {
    const DesignRequest sweep =
        sweepOf({"-U", "12,&H18,1 2,5.", "-I", "0.5:1.5:0.5", "-p", "1,150", "--load", "0", "-l", "0.15,0.75"});
    EXPECT_EQ(sweep.voltages, (std::vector<Single>{12, 24, 12, 5}));
    EXPECT_EQ(sweep.currents, (std::vector<Single>{0.5f, 1, 1.5f}));
    EXPECT_EQ(sweep.ripples, (std::vector<Single>{1, 150}));
    EXPECT_EQ(sweep.loads, (std::vector<Single>{0, 0.15f, 0.75f}));  // lists of repeated options join
}

// Load currents are tested on the decimals typed, both bounds inclusive: the
// dialogue's Single bounds would refuse 0.5 with 5 A, 0.03 with 0.3 A and 0.15 with 0.1 A.
TEST(CommandLine, LoadBoundsAreTheDecimalsTyped) {
    const struct {
        const char* current;
        const char* load;
        Single expected;
    } accepted[] = {{"5", "0.5", 0.5f}, {"0.3", "0.03", 0.03f}, {"0.1", "0.15", 0.15f},   {"5", "7.5", 7.5f},
                    {"7", "0.7", 0.7f}, {"20", "30", 30},       {"1,5", "0.5,1.5", 0.5f}, {"&H10", "24", 24},
                    {"1E1", ".1E1", 1}, {"1", "-0", 0}};
    for (const auto& c : accepted) {
        const DesignRequest sweep = sweepOf({"-I", c.current, "-l", c.load});
        EXPECT_EQ(sweep.loads.front(), c.expected) << c.current << " " << c.load;
    }
}

// Each load is tested against the smallest and the largest rated current only: 200,000
// loads by 200,000 currents are read at once (tested pair by pair, they took most of an hour).
TEST(CommandLine, LoadCheckIsLinearInTheCurrents) {
    const DesignRequest sweep = sweepOf({"-I", "100:119.9999:0.0001", "-l", "12:17.99997:0.00003"});
    EXPECT_EQ(sweep.currents.size(), 200'000u);
    EXPECT_EQ(sweep.loads.size(), 200'000u);
}

TEST(CommandLine, ConstantsAndFormat) {
    const DesignRequest defaults = sweepOf({});
    EXPECT_EQ(defaults.frequencies, (std::vector<Single>{50}));
    EXPECT_EQ(defaults.diodeDrops, (std::vector<Single>{0.7f}));
    EXPECT_EQ(defaults.fluxDensities, (std::vector<Single>{1.4f}));
    EXPECT_EQ(defaults.mainsTolerances, (std::vector<Single>{10}));
    EXPECT_EQ(defaults.format, OutputFormat::Text);
    EXPECT_TRUE(defaults.loads.empty());
    // The defaults are what the help's decimals read as.
    const DesignRequest helpDefaults =
        sweepOf({"-f", "50", "--diode-drop", "0.7", "--flux-density", "1.4", "--mains-tolerance", "10"});
    EXPECT_EQ(defaults.frequencies, helpDefaults.frequencies);
    EXPECT_EQ(defaults.diodeDrops, helpDefaults.diodeDrops);
    EXPECT_EQ(defaults.fluxDensities, helpDefaults.fluxDensities);
    EXPECT_EQ(defaults.mainsTolerances, helpDefaults.mainsTolerances);
    const DesignRequest given = sweepOf({"-f", "50,60", "--diode-drop", "0.35:0.7:0.35", "--flux-density", "+1.2",
                                         "--flux-density", "1e0", "--format", "json", "--mains-tolerance", "0,50"});
    EXPECT_EQ(given.frequencies, (std::vector<Single>{50, 60}));
    EXPECT_EQ(given.diodeDrops, (std::vector<Single>{0.35f, 0.7f}));
    EXPECT_EQ(given.fluxDensities, (std::vector<Single>{1.2f, 1}));
    EXPECT_EQ(given.mainsTolerances, (std::vector<Single>{0, 50}));
    EXPECT_EQ(given.format, OutputFormat::Json);
}

// The constants join the sweep after the ripple, in the order frequency, diode drop,
// flux density, mains tolerance, the last varying fastest.
TEST(CommandLine, ConstantsSweepAfterTheRipple) {
    const DesignRequest sweep = sweepOf(
        {"-p", "5,10", "-f", "50,60", "--diode-drop", "0.3,0.7", "--flux-density", "1.4", "--mains-tolerance", "5,10"});
    std::vector<std::tuple<Single, Single, Single, Single>> order;
    forEachDesignCase(sweep, [&](const DesignCase& c) {
        order.emplace_back(c.ripple, c.constants.supplyFrequency, c.constants.diodeDrop, c.constants.mainsTolerance);
    });
    ASSERT_EQ(order.size(), 16u);
    EXPECT_EQ(order[0], std::make_tuple(5.0f, 50.0f, 0.3f, 5.0f));
    EXPECT_EQ(order[1], std::make_tuple(5.0f, 50.0f, 0.3f, 10.0f));
    EXPECT_EQ(order[2], std::make_tuple(5.0f, 50.0f, 0.7f, 5.0f));
    EXPECT_EQ(order[4], std::make_tuple(5.0f, 60.0f, 0.3f, 5.0f));
    EXPECT_EQ(order[8], std::make_tuple(10.0f, 50.0f, 0.3f, 5.0f));
    EXPECT_EQ(order[15], std::make_tuple(10.0f, 60.0f, 0.7f, 10.0f));
}

TEST(CommandLine, HelpAndVersion) {
    const auto version = runCommand({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "rectifier " RECTIFIER_TEST_VERSION "\n");
    for (const Arguments& arguments : {Arguments{"--help"}, Arguments{"-h"}, Arguments{"design", "--help"}}) {
        const auto help = runCommand(arguments);
        EXPECT_EQ(help.status, 0) << arguments.back();
        EXPECT_TRUE(help.errors.empty());
        for (const char* shown :
             {"--circuit", "--voltage", "--current", "--ripple", "--core", "--load", "--frequency",
              "(1 to 1000000, default 50)", "--diode-drop", "(0.05 to 5, default 0.7)", "--flux-density",
              "(0.05 to 5, default 1.4)", "--mains-tolerance", "(0 to 50, default 10)", "--format", "(default text)"}) {
            EXPECT_NE(help.output.find(shown), std::string::npos) << arguments.back() << ": " << shown;
        }
    }
    const std::string help = runCommand({"--help"}).output;
    EXPECT_NE(help.find("\n\nExamples:"), std::string::npos);
    EXPECT_EQ(help.find("\n\n\n"), std::string::npos);  // one blank line between parts
    for (std::size_t start = 0, end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = help.substr(start, end - start);
        const auto columns = std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; });
        EXPECT_LE(columns, 80) << line;
    }
}

struct RefusalCase {
    Arguments arguments;
    const char* line;
};

TEST(CommandLine, RefusalsAreOneLineWithStatusTwo) {
    const Arguments good = {"design", "-c", "bridge", "-U", "12", "-I", "1", "-k", "SHL", "-p", "5"};
    auto with = [&good](Arguments more) {
        Arguments arguments = good;
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    };
    // The design with the currents given instead of 1 A.
    auto withCurrents = [](Arguments more) {
        Arguments arguments = {"design", "-c", "bridge", "-U", "12", "-k", "SHL", "-p", "5", "-I"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    };
    const RefusalCase cases[] = {
        {{"--bogus"}, "unknown option '--bogus'; try 'rectifier --help'"},
        {{"stray"}, "unexpected argument 'stray'; try 'rectifier --help'"},
        {{"--version", "extra"}, "--version takes no other argument; try 'rectifier --help'"},
        {{"--version", "design"}, "--version takes no other argument; try 'rectifier --help'"},
        {with({"--bogus"}), "unknown option '--bogus'; try 'rectifier --help'"},
        {with({"-x"}), "unknown option '-x'; try 'rectifier --help'"},
        {with({"extra"}), "unexpected argument 'extra'; try 'rectifier --help'"},
        {{"design"}, "design needs --circuit; try 'rectifier --help'"},
        {{"design", "-c", "1", "-U", "1", "-I", "1", "-p", "5"}, "design needs --core; try 'rectifier --help'"},
        {{"design", "-c", "1", "-U"}, "--voltage needs a value; try 'rectifier --help'"},
        {with({"-p", "0.5"}), "--ripple 0.5: must be at least 1 %"},
        {with({"-p", "0.99"}), "--ripple 0.99: must be at least 1 %"},
        {with({"-U", "0"}), "--voltage 0: must be greater than 0 V"},
        {with({"-U", "-12"}), "--voltage -12: must be greater than 0 V"},
        {with({"-U", "12,0"}), "--voltage 0: must be greater than 0 V"},
        {with({"-I", "0"}), "--current 0: must be greater than 0 A"},
        {with({"-U", "abc"}), "--voltage abc: not a number"},
        {with({"-U", "\x1b]0;title\a"}),
         "--voltage \\x1B]0;title\\x07: not a number"},  // no control reaches the terminal
        {{"design", "--\x1b[2J"}, "unknown option '--\\x1B[2J'; try 'rectifier --help'"},
        {with({"-U", "1e39"}), "--voltage 1e39: overflow"},
        {with({"-I", "1.5%"}), "--current 1.5%: not a number"},
        {with({"-U", "1e2&"}), "--voltage 1e2&: not a number"},
        {with({"-U", "1,,2"}), "--voltage : empty value"},
        {with({"-p", "1:5:0"}), "--ripple 1:5:0: the STEP of a range must not be 0"},
        {with({"-c", "5"}), "--circuit 5: must be half-wave, centre-tap, bridge, doubler, dual or a menu code 1 to 4"},
        {with({"-c", "1.5"}),
         "--circuit 1.5: must be half-wave, centre-tap, bridge, doubler, dual or a menu code 1 to 4"},
        {with({"-c", "full-wave"}),
         "--circuit full-wave: must be half-wave, centre-tap, bridge, doubler, dual or a menu code 1 to 4"},
        {with({"-k", "XL"}), "--core XL: must be ШЛ, ОЛ or ПЛ (or SHL, OL, PL)"},
        {with({"-k", "Шл"}), "--core Шл: must be ШЛ, ОЛ or ПЛ (or SHL, OL, PL)"},
        {with({"-k", ""}), "--core : empty value"},
        {with({"-l", "0.05"}), "--load 0.05: must be 0 or from 0.1 to 1.5 A (0.1 to 1.5 times --current 1)"},
        {with({"-l", "1.6"}), "--load 1.6: must be 0 or from 0.1 to 1.5 A (0.1 to 1.5 times --current 1)"},
        {with({"-l", "-0.5"}), "--load -0.5: must be 0 or from 0.1 to 1.5 A (0.1 to 1.5 times --current 1)"},
        {withCurrents({"5", "-l", "0.49"}),
         "--load 0.49: must be 0 or from 0.5 to 7.5 A (0.1 to 1.5 times --current 5)"},
        {withCurrents({"5", "-l", "7.51"}),
         "--load 7.51: must be 0 or from 0.5 to 7.5 A (0.1 to 1.5 times --current 5)"},
        {withCurrents({"5", "-I", "&H2", "-l", "0.4"}),
         "--load 0.4: must be 0 or from 0.5 to 3 A (0.1 times --current 5 to 1.5 times --current &H2)"},
        {withCurrents({"20,1", "-l", "1.5"}),
         "--load 1.5: must be 0: no other load suits both --current 1 and --current 20 (0.1 to 1.5 times each)"},
        {with({"-f", "0"}), "--frequency 0: must be from 1 to 1000000 Hz"},
        {with({"-f", "0.0102"}), "--frequency 0.0102: must be from 1 to 1000000 Hz"},
        {with({"-f", "50,5.77e7"}), "--frequency 5.77e7: must be from 1 to 1000000 Hz"},
        {with({"-f", "fifty"}), "--frequency fifty: not a number"},
        {with({"-f", "&H10"}), "--frequency &H10: not a number"},
        {with({"-f", "inf"}), "--frequency inf: not a number"},
        {with({"-f", "nan"}), "--frequency nan: not a number"},
        {with({"--diode-drop", "-0.7"}), "--diode-drop -0.7: must be from 0.05 to 5 V"},
        {with({"--diode-drop", "50"}), "--diode-drop 50: must be from 0.05 to 5 V"},
        {with({"--diode-drop", "1e-45"}), "--diode-drop 1e-45: must be from 0.05 to 5 V"},
        {with({"--flux-density", "0"}), "--flux-density 0: must be from 0.05 to 5 T"},
        {with({"--flux-density", "3.75e16"}), "--flux-density 3.75e16: must be from 0.05 to 5 T"},
        {with({"--flux-density", "1e39"}), "--flux-density 1e39: overflow"},
        {with({"--mains-tolerance", "-5"}), "--mains-tolerance -5: must be from 0 to 50 %"},
        {with({"--mains-tolerance", "60"}), "--mains-tolerance 60: must be from 0 to 50 %"},
        {with({"--mains-tolerance", "abc"}), "--mains-tolerance abc: not a number"},
        {with({"--mains-tolerance", "0:60:30"}), "--mains-tolerance 60: must be from 0 to 50 %"},
        {with({"-o", "xml"}), "--format xml: must be text, csv or json"},
        {with({"-j", "0"}), "--jobs 0: must be a whole number from 1 to 256"},
        {with({"-j", "257"}), "--jobs 257: must be a whole number from 1 to 256"},
        {with({"--jobs", "2.5"}), "--jobs 2.5: must be a whole number from 1 to 256"},
        {with({"--simulate=abc"}), "--simulate abc: takes no value"},
        {with({"--refine=\x1b[2J"}), "--refine \\x1B[2J: takes no value"},
        {{"--version=x"}, "--version x: takes no value"},
        {with({"--plot", ""}), "--plot : empty value"},
        {with({"--spice", ""}), "--spice : empty value"},
        {with({"-f", ""}), "--frequency : empty value"},
        {with({"-o", "csv", "--format", "json"}),
         "--format given more than once: it takes one value; try 'rectifier --help'"},
        {with({"--plot", "a.svg", "--plot", ""}),
         "--plot given more than once: it takes one value; try 'rectifier --help'"},
        {with({"--digits", ""}), "--digits : empty value"},
        {with({"--digits", "4", "--digits", "9"}),
         "--digits given more than once: it takes one value; try 'rectifier --help'"},
    };
    for (const auto& c : cases) {
        const auto refused = runCommand(c.arguments);
        EXPECT_EQ(refused.status, 2) << c.line;
        EXPECT_EQ(refused.errors, std::string("rectifier: ") + c.line + "\n");
        EXPECT_TRUE(refused.output.empty()) << c.line;
    }
}

// The parser defines every option of the engine's table, by its names, on each command
// that takes it and on no other, a flag taking no value and every other option one.
TEST(CommandLine, DefinesEveryOptionOfTheTable) {
    const std::vector<std::string> names = commandLineOptionNames();
    for (const RequestOption& option : requestOptions()) {
        const std::string longName = "--" + std::string(option.name);
        const std::string expected =
            option.shortName.empty() ? longName : "-" + std::string(option.shortName) + "," + longName;
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
        for (const auto& [command, takenBy] : {std::pair{"design", DesignCommand}, std::pair{"check", CheckCommand},
                                               std::pair{"tolerance", ToleranceCommand}}) {
            const std::vector<std::string> given = {command, longName + (option.isFlag() ? "" : "=x")};
            // The study's own option of that name (--capacitor-tolerance, a band) is not the design's.
            if (takenBy == ToleranceCommand && engine::studyOption(option.name) != nullptr) continue;
            if (!option.takenBy(takenBy)) {
                EXPECT_THROW(parseCommandLine(given), RequestError) << command << " " << longName;
                continue;
            }
            EXPECT_NO_THROW(parseCommandLine(given)) << command << " " << longName;
            if (option.isFlag()) {
                EXPECT_THROW(parseCommandLine({command, longName + "=x"}), RequestError) << longName;
            }
        }
    }
}

// Each of the study's own options is defined on `tolerance`, a list or one value, and
// on no other command unless the design's table has one of that name.
TEST(CommandLine, DefinesEveryStudyOptionOnTolerance) {
    for (const engine::StudyOption& option : engine::studyOptions()) {
        const std::string given = "--" + std::string(option.name) + "=x";
        EXPECT_NO_THROW(parseCommandLine({"tolerance", given})) << given;
        if (requestOption(option.name) == nullptr) {
            EXPECT_THROW(parseCommandLine({"design", given}), RequestError) << given;
        }
    }
}

}  // namespace
}  // namespace rectifier::cli
