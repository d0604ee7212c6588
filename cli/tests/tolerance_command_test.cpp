// `rectifier tolerance`: the same bytes whatever the threads, every bad value refused
// in one line, and the records each format gives.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "cli/tests/command_run.hpp"
#include "engine/figures.hpp"
#include "simulation/simulator.hpp"

namespace rectifier::cli {
namespace {

std::vector<std::string> study(std::vector<std::string> more) {
    std::vector<std::string> arguments = {"tolerance", "-c", "bridge", "-U", "12", "-I", "1", "-k", "SHL", "-p", "5"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

const std::vector<std::string> monteCarlo = {"--capacitor-tolerance=-20/+50",
                                             "--diode-drop-range",
                                             "0.6:1.1",
                                             "--load-range",
                                             "0.8:1.2",
                                             "--distribution",
                                             "capacitance=normal",
                                             "--limit",
                                             "trough_voltage>=10.5",
                                             "--samples",
                                             "9000",
                                             "--seed",
                                             "7"};

TEST(ToleranceCommand, TheSameBytesWithOneThreadAndWithEight) {
    for (const char* format : {"text", "csv", "json"}) {
        std::vector<std::string> options = monteCarlo;
        options.insert(options.end(), {"-o", format});
        options.insert(options.end(), {"-j", "1"});
        const CommandRun one = runCommand(study(options));
        options.back() = "8";
        const CommandRun eight = runCommand(study(options));
        EXPECT_EQ(one.status, 0) << one.errors;
        EXPECT_FALSE(one.output.empty());
        EXPECT_EQ(one.output, eight.output) << format;
    }
}

TEST(ToleranceCommand, JsonRecords) {
    std::vector<std::string> options = monteCarlo;
    options.insert(options.end(), {"-o", "json", "--limit", "capacitor_voltage<=18"});
    const CommandRun run = runCommand(study(options));
    ASSERT_EQ(run.status, 0) << run.errors;
    const auto record = nlohmann::json::parse(run.output);
    ASSERT_EQ(record["corners"].size(), 9u);
    const auto& trough = record["corners"][1];
    EXPECT_EQ(trough["figure"], "trough_voltage");
    EXPECT_EQ(trough["corner"]["mains"], -10);
    EXPECT_EQ(trough["corner"]["capacitance"], -20);
    EXPECT_EQ(trough["corner"]["winding_resistance"], 10);
    EXPECT_FLOAT_EQ(trough["corner"]["diode_drop"].get<float>(), 1.1f);
    EXPECT_FLOAT_EQ(trough["corner"]["load_current"].get<float>(), 1.2f);
    EXPECT_LT(trough["value"].get<double>(), trough["nominal"].get<double>());
    const auto& mc = record["monte_carlo"];
    EXPECT_EQ(mc["samples"], 9000);
    EXPECT_EQ(mc["seed"], 7);
    const auto& troughStatistics = mc["figures"][1];
    // Every sample lies within the corners: none is worse than the worst corner.
    EXPECT_GE(troughStatistics["min"].get<double>(), trough["value"].get<double>());
    EXPECT_LE(troughStatistics["p1"], troughStatistics["p50"]);
    EXPECT_EQ(troughStatistics["worst_sample"]["value"], troughStatistics["min"]);
    ASSERT_EQ(mc["limits"].size(), 2u);
    EXPECT_EQ(mc["limits"][0]["limit"], "trough_voltage>=10.5");
    EXPECT_GT(mc["limits"][0]["within"].get<int>(), 0);
    EXPECT_LT(mc["limits"][0]["within"].get<int>(), 9000);
    EXPECT_TRUE(record["error"].is_null());
}

// The study's record of its design names each input as the design's record does: every
// key is a figure of the table, and each value given is the one `design` or `check` gives.
TEST(ToleranceCommand, TheDesignPartNamesTheTablesKeys) {
    const std::vector<std::string> supply = {"-c", "bridge", "-I", "1", "-k", "SHL", "--regulator", "7812"};
    for (const auto& [command, given] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"design", {"-U", "12", "-p", "5"}}, {"check", {"--winding-voltage", "13", "-C", "4700"}}}) {
        SCOPED_TRACE(command);
        std::vector<std::string> options = supply;
        options.insert(options.end(), given.begin(), given.end());
        options.insert(options.end(), {"-o", "json"});
        std::vector<std::string> studied = {"tolerance"}, computed = {command};
        studied.insert(studied.end(), options.begin(), options.end());
        computed.insert(computed.end(), options.begin(), options.end());
        const CommandRun study = runCommand(studied), design = runCommand(computed);
        ASSERT_EQ(study.status, 0) << study.errors;
        ASSERT_EQ(design.status, 0) << design.errors;
        const auto part = nlohmann::json::parse(study.output)["design"];
        const auto record = nlohmann::json::parse(design.output)[0];
        std::set<std::string> keys;
        for (const auto& figures : {engine::inputFigures(), engine::designFigures()}) {
            for (const engine::Figure& figure : figures) keys.emplace(figure.key);
        }
        for (const auto& [key, value] : part.items()) {
            EXPECT_TRUE(keys.contains(key)) << key;
            if (!value.is_null()) {
                EXPECT_EQ(value, record[key]) << key;
            }
        }
    }
}

TEST(ToleranceCommand, CsvRowsOfEachKind) {
    std::vector<std::string> options = monteCarlo;
    options.insert(options.end(), {"-o", "csv"});
    const CommandRun run = runCommand(study(options));
    ASSERT_EQ(run.status, 0) << run.errors;
    std::vector<std::string> kinds;
    std::size_t columns = 0;
    for (std::size_t at = 0; at < run.output.size();) {
        const std::size_t end = run.output.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        const std::string line = run.output.substr(at, end - at);
        const std::size_t commas = static_cast<std::size_t>(std::count(line.begin(), line.end(), ','));
        if (columns == 0) columns = commas;
        EXPECT_EQ(commas, columns) << line;
        kinds.push_back(line.substr(0, line.find(',')));
        at = end + 2;
    }
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "corner"), 9);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "monte_carlo"), 9);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "failures"), 1);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "limit"), 1);
}

std::vector<std::string> csvLines(const std::string& csv) {
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = csv.find("\r\n", at)) != std::string::npos; at = end + 2) {
        lines.push_back(csv.substr(at, end - at));
    }
    return lines;
}

void collectKeys(const nlohmann::json& value, std::set<std::string>& keys) {
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            keys.insert(key);
            collectKeys(member, keys);
        }
    } else if (value.is_array()) {
        for (const auto& element : value) collectKeys(element, keys);
    }
}

// The CSV speaks the JSON record's words: each heading but the first, and each kind of
// row, is a key of the record of the same study.
TEST(ToleranceCommand, CsvHeadingsAndKindsAreTheJsonKeys) {
    std::vector<std::string> options = monteCarlo;
    options.insert(options.end(), {"-o", "json"});
    const CommandRun json = runCommand(study(options));
    options.back() = "csv";
    const CommandRun csv = runCommand(study(options));
    ASSERT_EQ(json.status, 0) << json.errors;
    ASSERT_EQ(csv.status, 0) << csv.errors;
    std::set<std::string> keys;
    collectKeys(nlohmann::json::parse(json.output), keys);
    const std::vector<std::string> lines = csvLines(csv.output);
    ASSERT_GT(lines.size(), 1u);
    std::vector<std::string> words;
    for (std::size_t at = 0, comma = 0; comma != std::string::npos; at = comma + 1) {
        comma = lines[0].find(',', at);
        words.push_back(lines[0].substr(at, comma == std::string::npos ? comma : comma - at));
    }
    EXPECT_EQ(words.front(), "record");
    for (std::size_t k = 1; k < lines.size(); ++k) words.push_back(lines[k].substr(0, lines[k].find(',')));
    for (std::size_t w = 1; w < words.size(); ++w) EXPECT_TRUE(keys.contains(words[w])) << words[w];
}

TEST(ToleranceCommand, TextTablesHeadings) {
    std::vector<std::string> options = monteCarlo;
    options.insert(options.end(), {"-o", "text"});
    const CommandRun run = runCommand(study(options));
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string margin(36, ' ');
    EXPECT_NE(run.output.find("\n" + margin + "    nominal      worst  at\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\n" + margin +
                              "        min        1 %        5 %       50 %       95 %       99 %        max"
                              "       mean    std dev\n"),
              std::string::npos)
        << run.output;
}

TEST(ToleranceCommand, TheCornersAloneWithoutSamples) {
    const CommandRun run = runCommand(study({}));
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.output.find("Worst corners"), std::string::npos);
    EXPECT_EQ(run.output.find("Monte Carlo"), std::string::npos);
    EXPECT_NE(run.output.find("capacitance         -20 % to +20 %, uniform"), std::string::npos) << run.output;
}

TEST(ToleranceCommand, ADesignWithoutACutoffAngleEndsWithStatusOne) {
    const CommandRun run =
        runCommand({"tolerance", "-c", "1", "-U", "0.5", "-I", "1000", "-k", "SHL", "-p", "1", "--diode-drop", "5"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("error: no cut-off angle"), std::string::npos) << run.output;
}

TEST(ToleranceCommand, EveryBadValueIsRefusedInOneLine) {
    const struct {
        std::vector<std::string> options;
        std::string line;
    } cases[] = {
        {{"--capacitor-tolerance", "95"},
         "--capacitor-tolerance 95: must be P (0 to 90 %, either side) or -L/+H "
         "(L 0 to 90 %, H 0 to 1000 %)"},
        {{"--capacitor-tolerance=-20/50"},
         "--capacitor-tolerance -20/50: must be P (0 to 90 %, either side) or "
         "-L/+H (L 0 to 90 %, H 0 to 1000 %)"},
        {{"--capacitor-tolerance=+20/-50"},
         "--capacitor-tolerance +20/-50: must be P (0 to 90 %, either side) or "
         "-L/+H (L 0 to 90 %, H 0 to 1000 %)"},
        {{"--resistance-tolerance", "ten"},
         "--resistance-tolerance ten: must be P (0 to 90 %, either side) or "
         "-L/+H (L 0 to 90 %, H 0 to 1000 %)"},
        {{"--frequency-tolerance", "nan"},
         "--frequency-tolerance nan: must be P (0 to 50 %, either side) or "
         "-L/+H (each 0 to 50 %)"},
        {{"--diode-drop-range", "1.1:0.6"},
         "--diode-drop-range 1.1:0.6: must be LOW:HIGH or one value, each from "
         "0.05 to 5 V, LOW not above HIGH"},
        {{"--load-range", "0:1"},
         "--load-range 0:1: must be LOW:HIGH or one value, each 0.1 to 1.5 times the "
         "rated current, LOW not above HIGH"},
        {{"--load-range", "0.5:1.6"},
         "--load-range 0.5:1.6: must be LOW:HIGH or one value, each 0.1 to 1.5 "
         "times the rated current, LOW not above HIGH"},
        {{"--distribution", "gauss"},
         "--distribution gauss: must be uniform or normal, for all or as "
         "NAME=uniform|normal"},
        {{"--distribution", "ripple=normal"},
         "--distribution ripple=normal: names mains, capacitance, "
         "winding-resistance, diode-drop, load or frequency"},
        {{"--limit", "trough>=1"},
         "--limit trough>=1: must be FIGURE>=VALUE or FIGURE<=VALUE, FIGURE a figure "
         "of the study"},
        {{"--limit", "trough_voltage=1"},
         "--limit trough_voltage=1: must be FIGURE>=VALUE or FIGURE<=VALUE, "
         "FIGURE a figure of the study"},
        {{"--samples", "0"}, "--samples 0: must be a whole number from 1 to 1000000000000"},
        {{"--samples", "1e6"}, "--samples 1e6: must be a whole number from 1 to 1000000000000"},
        {{"--samples", "-5"}, "--samples -5: must be a whole number from 1 to 1000000000000"},
        {{"--samples", "1000000000001"}, "--samples 1000000000001: must be a whole number from 1 to 1000000000000"},
        {{"--seed", "18446744073709551616"},
         "--seed 18446744073709551616: must be a whole number from 0 to "
         "18446744073709551615"},
        {{"--seed", "+1"}, "--seed +1: must be a whole number from 0 to 18446744073709551615"},
        {{"-f", "50,60"}, "tolerance takes one design: the options give 2"},
        {{"--mains-tolerance", "60"}, "--mains-tolerance 60: must be from 0 to 50 %"},
    };
    for (const auto& c : cases) {
        const CommandRun refused = runCommand(study(c.options));
        EXPECT_EQ(refused.status, 2) << c.line;
        EXPECT_EQ(refused.errors, "rectifier: " + c.line + "\n");
        EXPECT_TRUE(refused.output.empty()) << c.line;
    }
    const CommandRun unknown = runCommand(study({"--load", "1"}));
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.errors, "rectifier: unknown option '--load'; try 'rectifier --help'\n");
}

// The supply as built: given the check's parts, the study deviates about what the check
// finds they deliver, and its nominal is the check's own: the output at I0 as the check's
// load characteristic finds it (which the load table cuts to hundredths).
TEST(ToleranceCommand, GivenPartsAreStudiedAsTheCheckFindsThem) {
    const struct {
        std::vector<std::string> parts;
    } cases[] = {
        {{"-c", "bridge", "-k", "SHL", "--winding-voltage", "12", "-C", "4700", "-I", "1"}},
        {{"-c", "centre-tap", "--winding-resistance", "0.4", "--winding-voltage", "15", "-C", "3300", "-I", "0.8"}},
        {{"-c", "doubler", "--rated-voltage", "9", "--rated-current", "1", "--no-load-voltage", "10.5", "-C", "2200",
          "-I", "0.3"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> check = {"check", "-o", "json", "--mains-tolerance", "0"};
        check.insert(check.end(), c.parts.begin(), c.parts.end());
        check.insert(check.end(), {"-l", c.parts.back()});
        std::vector<std::string> tolerance = {"tolerance", "-o", "json", "--mains-tolerance", "0"};
        tolerance.insert(tolerance.end(), c.parts.begin(), c.parts.end());
        const CommandRun checked = runCommand(check);
        const CommandRun studied = runCommand(tolerance);
        ASSERT_EQ(checked.status, 0) << checked.errors;
        ASSERT_EQ(studied.status, 0) << studied.errors;
        const auto design = nlohmann::json::parse(checked.output)[0];
        const auto record = nlohmann::json::parse(studied.output);
        EXPECT_EQ(record["design"]["voltage"], design["voltage"]);
        EXPECT_EQ(record["design"]["winding_voltage"], design["winding_voltage"]);
        EXPECT_EQ(record["design"]["filter_capacitance"], design["filter_capacitance"]);
        const auto nominal = [&](std::size_t f) { return record["corners"][f]["nominal"].get<double>(); };
        const double atRatedLoad = design["load"][0]["voltage"].get<double>();
        EXPECT_EQ(std::floor(nominal(0) * 100) / 100, atRatedLoad);
        EXPECT_EQ(nominal(3), design["capacitor_voltage"].get<double>());
        const double ripple = design["ripple_peak_to_peak"].get<double>();
        EXPECT_NEAR(nominal(2), ripple, 1e-3 * ripple);
    }
}

// With a regulator the study has its headroom (the trough less its minimum input) and its
// dissipation, and the yield against its minimum input comes first, before the
// capacitor's ratings and the limits asked for.
TEST(ToleranceCommand, TheRegulatorsFiguresAndYields) {
    std::vector<std::string> options = monteCarlo;
    options.insert(options.end(), {"-o", "json", "--regulator", "LM317", "--regulator-output", "9",
                                   "--capacitor-rated-voltage", "16", "--capacitor-rated-ripple", "1.2"});
    const CommandRun run = runCommand(study(options));
    ASSERT_EQ(run.status, 0) << run.errors;
    const auto record = nlohmann::json::parse(run.output);
    EXPECT_EQ(record["design"]["regulator_minimum_input"], 10.7);
    EXPECT_EQ(record["design"]["regulator_output"], 9);
    ASSERT_EQ(record["corners"].size(), 11u);
    const auto& trough = record["corners"][1];
    const auto& headroom = record["corners"][9];
    EXPECT_EQ(headroom["figure"], "headroom");
    EXPECT_EQ(headroom["worst"], "lowest");
    EXPECT_EQ(headroom["corner"], trough["corner"]);
    EXPECT_FLOAT_EQ(headroom["value"].get<float>(), trough["value"].get<float>() - 10.7f);
    const auto& dissipation = record["corners"][10];
    EXPECT_EQ(dissipation["figure"], "regulator_dissipation");
    EXPECT_EQ(dissipation["corner"]["mains"], 10);
    const auto& limits = record["monte_carlo"]["limits"];
    ASSERT_EQ(limits.size(), 4u);
    EXPECT_EQ(limits[0]["limit"], "trough_voltage>=10.7");
    EXPECT_EQ(limits[1]["limit"], "capacitor_voltage<=16");
    EXPECT_EQ(limits[2]["limit"], "capacitor_ripple_current<=1.2");
    EXPECT_EQ(limits[3]["limit"], "trough_voltage>=10.5");
    // The regulator needs more than the limit asked: fewer samples meet it.
    EXPECT_LT(limits[0]["within"].get<int>(), limits[3]["within"].get<int>());
    EXPECT_EQ(record["monte_carlo"]["figures"].size(), 11u);
    const CommandRun without = runCommand(study({"-o", "json", "--minimum-input", "10"}));
    const auto minimumOnly = nlohmann::json::parse(without.output);
    EXPECT_EQ(minimumOnly["corners"].size(), 10u);
    EXPECT_TRUE(minimumOnly["design"]["regulator_output"].is_null());
}

TEST(ToleranceCommand, RegulatorAndRatingRefusals) {
    const struct {
        std::vector<std::string> options;
        std::string line;
    } cases[] = {
        {{"--limit", "headroom>=0"},
         "--limit headroom>=0: needs the regulator's output and its dropout or minimum input"},
        {{"--minimum-input", "10", "--limit", "regulator_dissipation<=2"},
         "--limit regulator_dissipation<=2: needs the regulator's output and its dropout or minimum input"},
        {{"--capacitor-rated-voltage", "0"}, "--capacitor-rated-voltage 0: must be a number greater than 0"},
        {{"--capacitor-rated-ripple", "one"}, "--capacitor-rated-ripple one: must be a number greater than 0"},
    };
    for (const auto& c : cases) {
        const CommandRun refused = runCommand(study(c.options));
        EXPECT_EQ(refused.status, 2) << c.line;
        EXPECT_EQ(refused.errors, "rectifier: " + c.line + "\n");
    }
}

// Simulated samples: the same bytes at -j 1 and -j 8; the very samples of the closed form
// (the same seed), their figures the simulator's, which keep near the method's.
TEST(ToleranceCommand, SimulatedSamples) {
    if (!simulatorUnavailableReason().empty()) GTEST_SKIP() << simulatorUnavailableReason();
    const std::vector<std::string> options = {"--diode-drop-range", "0.6:1.1", "--samples", "24",  "--seed", "3",
                                              "--minimum-input",    "10",      "-o",        "json"};
    std::vector<std::string> simulated = options;
    simulated.insert(simulated.end(), {"--simulate", "-j", "1"});
    const CommandRun one = runCommand(study(simulated));
    simulated.back() = "8";
    const CommandRun eight = runCommand(study(simulated));
    ASSERT_EQ(one.status, 0) << one.errors;
    EXPECT_EQ(one.output, eight.output);
    const auto record = nlohmann::json::parse(one.output)["monte_carlo"];
    const auto method = nlohmann::json::parse(runCommand(study(options)).output)["monte_carlo"];
    EXPECT_EQ(record["simulated"], "yes");
    EXPECT_EQ(method["simulated"], "no");
    EXPECT_EQ(record["failures"], 0);
    ASSERT_EQ(record["figures"].size(), 10u);
    for (std::size_t f = 0; f < 10; ++f) {
        const auto& figure = record["figures"][f];
        SCOPED_TRACE(figure["figure"].get<std::string>());
        EXPECT_EQ(figure["count"], 24);
        const double mean = method["figures"][f]["mean"].get<double>();
        // Near the method's (the simulated surge runs some 30 % above it, more where the
        // drop's spread is the method's alone), and not the same.
        EXPECT_NEAR(figure["mean"].get<double>(), mean, std::fabs(mean) * 0.5 + 0.3);
        // The reverse voltage, of U2 alone, stays the method's.
        if (f != 7) {
            EXPECT_NE(figure["mean"], method["figures"][f]["mean"]);
        }
    }
    const auto& headroom = record["figures"][9];
    EXPECT_FLOAT_EQ(headroom["min"].get<float>(), record["figures"][1]["min"].get<float>() - 10);
}

TEST(ToleranceCommand, SimulateNeedsSamples) {
    const CommandRun refused = runCommand(study({"--simulate"}));
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.errors,
              "rectifier: --simulate needs --samples: the corners are the method's; try 'rectifier --help'\n");
}

TEST(ToleranceCommand, GivenPartsTakeNoVoltageOrRipple) {
    for (const char* option : {"-U", "-p"}) {
        const CommandRun refused = runCommand({"tolerance", "-c", "bridge", "-k", "SHL", "--winding-voltage", "12",
                                               "-C", "4700", "-I", "1", option, "5"});
        EXPECT_EQ(refused.status, 2);
        EXPECT_NE(refused.errors.find(": not with given parts (--winding-voltage, --capacitance)"), std::string::npos)
            << refused.errors;
    }
}

}  // namespace
}  // namespace rectifier::cli
