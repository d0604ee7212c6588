// --plot, --spice and --simulate through the command line: the files they write, the
// simulated figures in every format, and the refusals.

#include "engine/design_exports.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/tests/command_run.hpp"
#include "engine/shortest_number.hpp"
#include "simulation/simulator.hpp"
#include "testing/program_paths.hpp"
#include "testing/program_process.hpp"
#include "testing/scoped_variable.hpp"
#include "testing/text_files.hpp"

namespace rectifier::cli {

using namespace engine;
namespace {

using Arguments = std::vector<std::string>;

// The search resumes one character after the start of the last match, so overlapping matches count
// too: "aa" is found twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// `design` with the bridge example's values, then `more`.
Arguments designArguments(const Arguments& more, const char* circuits = "bridge") {
    // `more` comes after the defaults, and an option given twice adds to its list: with {"-U",
    // "24"} the sweep holds a 12 V and a 24 V design, which the tests of arrival order rely on.
    Arguments arguments{"design", "-c", circuits, "-U", "12", "-I", "1", "-k", "SHL", "-p", "5"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// An empty reason means the simulator can be used. The tests that need simulated figures skip
// themselves on this; those that expect the refusal do not ask.
bool simulatorMissing() { return !simulatorUnavailableReason().empty(); }

// The arguments are the path given, the design's number from 1 and the count of designs. A count
// of 1 leaves the path alone. Otherwise the number goes before the extension of the file name
// only: the dot in the folder "run.v2" is not taken for one, and ".cir", a name that merely starts
// with a dot, gets its number at the end.
TEST(NetlistPath, NumberedBeforeTheExtensionOnlyForSeveralDesigns) {
    EXPECT_EQ(netlistPath("out.cir", 1, 1), "out.cir");
    EXPECT_EQ(netlistPath("out.cir", 2, 3), "out-2.cir");
    EXPECT_EQ(netlistPath("run.v2/out", 1, 2), "run.v2/out-1");
    EXPECT_EQ(netlistPath(".cir", 3, 4), ".cir-3");
}

TEST(PlotOption, OnePathPerDesignAndTheLeftOutPointsNoted) {
    const std::string svg = test_support::scratchPath("plot.svg");
    // The 2 V bridge has no cut-off angle above about 1.02 A, the 1 V one none at all.
    const CommandRun run =
        runCommand({"design", "-c", "bridge", "-U", "12,2,1", "-I", "1", "-k", "SHL", "-p", "5", "--plot", svg});
    EXPECT_EQ(run.status, 1);  // the 1 V design failed
    const std::string text = test_support::fileBytes(svg);
    EXPECT_EQ(occurrences(text, "<path "), 2U);
    // A marker on each of 15 loaded default points, 10 of them for 2 V, the no-load points,
    // the legend's samples and its no-load marker; the lines thinned where they run straight.
    EXPECT_EQ(occurrences(text, "<polygon "), 15U + 10U + 2U + 2U + 1U);
    EXPECT_LE(occurrences(text, " L "), 14U + 9U);
    EXPECT_NE(text.find(">Load characteristic of 3 designs: bridge, ШЛ, I0 = 1 A, ripple 5 %<"), std::string::npos);
    EXPECT_NE(text.find(">U0 = 2 V: no cut-off angle at 1.1, 1.2, 1.3, 1.4, 1.5 A, left out<"), std::string::npos);
    EXPECT_NE(text.find(">U0 = 1 V: no cut-off angle, no curve<"), std::string::npos);
}

// The picture is bounded by its points too, told before anything is computed; the
// current axis may be relative to each design's rated current.
TEST(PlotOption, PointsBeyondThePicturesBoundAreRefusedAndTheAxisIsChosen) {
    const std::string svg = test_support::scratchPath("plot.svg");
    const CommandRun refused = runCommand({"design", "-c", "bridge", "-U", "12:31:1", "-I", "1", "-k", "SHL", "-p", "5",
                                           "-l", "0.1:1.5:0.0001", "--plot", svg});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.errors, "rectifier: --plot " + svg + ": 280020 load points; a picture holds at most 200000\n");
    const CommandRun relative = runCommand({"design", "-c", "bridge", "-U", "12", "-I", "1,0.1", "-k", "SHL", "-p", "5",
                                            "--plot", svg, "--plot-axis", "relative"});
    EXPECT_EQ(relative.status, 0) << relative.errors;
    EXPECT_NE(test_support::fileBytes(svg).find(">Load current relative to the rated, I / I0<"), std::string::npos);
    const CommandRun wrong = runCommand(
        {"design", "-c", "bridge", "-U", "12", "-I", "1", "-k", "SHL", "-p", "5", "--plot", svg, "--plot-axis", "log"});
    EXPECT_EQ(wrong.errors, "rectifier: --plot-axis log: must be absolute or relative\n");
}

// With -l the default load points are not drawn. Of the three given, 0 A is not joined to the
// others, which leaves two points and one segment.
TEST(PlotOption, TheLoadCurrentsGivenAreThePoints) {
    const std::string svg = test_support::scratchPath("plot.svg");
    const CommandRun run = runCommand(designArguments({"-l", "0,0.5,1.5", "--plot", svg}));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(occurrences(test_support::fileBytes(svg), " L "), 1U);  // 0.5 to 1.5: no load stands alone
}

// A single design goes to the path as given, several go to numbered paths. Each netlist opens with
// a title that tells its design and mains frequency, so the first bytes show which design landed
// in which file.
TEST(SpiceOption, ANetlistPerComputedDesign) {
    const std::string onePath = test_support::scratchPath("one.cir");
    const std::string twoPath = test_support::scratchPath("two.cir");
    const CommandRun one = runCommand(designArguments({"--spice", onePath}));
    EXPECT_EQ(one.status, 0);
    EXPECT_TRUE(test_support::fileBytes(onePath).starts_with("bridge, SHL, U0 = 12 V, I0 = 1 A, ripple 5 %, 50 Hz"));
    const CommandRun two = runCommand(designArguments({"-f", "60", "--spice", twoPath}, "half-wave,doubler"));
    EXPECT_EQ(two.status, 0);
    // Design 2 of 2, so the doubler is expected in "two-2.cir".
    const std::string second = test_support::fileBytes(netlistPath(twoPath, 2, 2));
    EXPECT_TRUE(second.starts_with("doubler, SHL, U0 = 12 V, I0 = 1 A, ripple 5 %, 60 Hz")) << second;
    EXPECT_NE(second.find("\nV1 w1 0 SIN(0 "), std::string::npos) << second;
    // The frequency is the last argument of the SIN source, so this shows that -f reaches the
    // circuit and not just the title.
    EXPECT_NE(second.find(" 60)\n"), std::string::npos) << second;
    EXPECT_TRUE(second.ends_with("\n.end\n"));
    EXPECT_FALSE(test_support::fileBytes(netlistPath(twoPath, 1, 2)).empty());
    // Designs that differ only in a constant have a file each too.
    const std::string framesPath = test_support::scratchPath("frequencies.cir");
    // The netlists are read right after, so a failed run ends the test here instead of as two
    // misleading mismatches.
    ASSERT_EQ(runCommand(designArguments({"-f", "50,60", "--spice", framesPath})).status, 0);
    EXPECT_NE(test_support::fileBytes(netlistPath(framesPath, 1, 2)).find(" 50)\n"), std::string::npos);
    EXPECT_NE(test_support::fileBytes(netlistPath(framesPath, 2, 2)).find(" 60)\n"), std::string::npos);
}

// The picture's path is tried before the first design, which is why standard output stays empty
// here. A netlist that cannot be written is told after its own design instead, as the test of
// arrival order shows.
TEST(ExportOptions, APictureThatCannotBeWrittenIsToldBeforeAnyDesign) {
    const std::string missing = test_support::scratchPath("no-such-folder") + "/plot.svg";
    const CommandRun run = runCommand(designArguments({"--plot", missing}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "rectifier: cannot write " + missing + ": No such file or directory\n");
    EXPECT_EQ(run.output, "");  // no design computed for a picture that cannot be kept
    const std::string folder = test_support::scratchPath("no-such-folder");
    // A path may hold control characters. The message spells them as \x1B and \x0A, so it stays
    // one line and no escape sequence reaches the terminal.
    const CommandRun control = runCommand(designArguments({"--plot", folder + "/\x1b[31m\nX.svg"}));
    EXPECT_EQ(control.errors,
              "rectifier: cannot write " + folder + "/\\x1B[31m\\x0AX.svg: No such file or directory\n");
}

// Standard output as it reaches the reader, flush by flush, and standard error
// between, in one record.
class ArrivalOrder : public ByteOutput, private std::streambuf {
public:
    // The stream buffer is a base class and so is built before the `errors` member that takes its
    // address.
    ArrivalOrder() : errors(this) {}
    // Bytes of standard output wait in `pending_` and do not count as arrived until flush().
    void overflow(std::string_view bytes) override { pending_ += bytes; }
    void flush() override {
        arrived += pending_;
        pending_.clear();
    }

    // The one record both streams end in: flush() appends the held output, and the stream buffer's
    // overflow() appends the errors.
    std::string arrived;
    std::ostream errors;

private:
    // The buffer has no put area, so each character written to `errors` comes through here and is
    // recorded at once, ahead of any output still waiting for a flush. Returning the character
    // tells the stream that the write succeeded.
    int_type overflow(int_type c) override {
        arrived += traits_type::to_char_type(c);
        return c;
    }
    // Output that is never flushed stays here and is missing from `arrived`, so a row flushed too
    // late shows up as a wrong order.
    std::string pending_;
};

TEST(ExportOptions, EachDesignReachesTheReaderBeforeTheNextAndItsFailuresFollowIt) {
    const std::string missing = test_support::scratchPath("no-such-folder") + "/out.cir";
    const Arguments sweep = designArguments({"-U", "24", "-o", "csv"});
    const CommandRun rows = runCommand(sweep);
    ASSERT_EQ(rows.status, 0);
    Arguments exported = sweep;
    exported.insert(exported.end(), {"--spice", missing});
    ArrivalOrder order;
    EXPECT_EQ(runCommand(exported, order, order.errors), 1);
    const std::size_t secondRow = rows.output.find("\r\nbridge,ШЛ,24,") + 2;
    const auto failure = [&](int number) {
        return "rectifier: cannot write " + netlistPath(missing, number, 2) + ": No such file or directory\n";
    };
    EXPECT_EQ(order.arrived,
              rows.output.substr(0, secondRow) + failure(1) + rows.output.substr(secondRow) + failure(2));
}

// The program itself, with the environment naming a library that does not exist.
TEST(SimulateOption, WithoutNgspiceOneLineAndStatusTwo) {
    const test_support::ScopedVariable absent(ngspiceLibraryVariable, "libngspice-absent.so.0");
    const test_support::BatchRun run = test_support::runBatch("/dev/null", designArguments({"--simulate"}));
    EXPECT_EQ(run.ended.exitStatus, 2);
    // The refusal comes before any output, although the designs themselves could be computed
    // without the simulator.
    EXPECT_EQ(run.output, "");
    const std::string& errors = run.ended.standardError;
    EXPECT_TRUE(errors.starts_with("rectifier: --simulate: ")) << errors;
    EXPECT_NE(errors.find("ngspice"), std::string::npos) << errors;
    EXPECT_EQ(occurrences(errors, "\n"), 1U);
}

TEST(SimulateOption, SimulatedFiguresBesideTheComputedInEveryFormat) {
    if (simulatorMissing()) GTEST_SKIP() << simulatorUnavailableReason();
    const CommandRun json = runCommand(designArguments({"--simulate", "-o", "json"}));
    ASSERT_EQ(json.status, 0) << json.errors;
    const nlohmann::json design = nlohmann::json::parse(json.output).at(0);
    EXPECT_NEAR(design.at("simulated_output_voltage").get<double>(), 12, 1.2);
    for (const char* key :
         {"simulated_ripple_peak_to_peak", "simulated_diode_peak_current", "simulated_diode_average_current",
          "simulated_diode_rms_current", "simulated_winding_current", "simulated_capacitor_ripple_current",
          "simulated_surge_current", "simulated_low_line_voltage", "simulated_high_line_no_load_voltage"}) {
        EXPECT_GT(design.at(key).get<double>(), 0) << key;
    }
    const CommandRun csv = runCommand(designArguments({"--simulate", "-o", "csv", "-l", "0"}));
    ASSERT_EQ(csv.status, 0) << csv.errors;
    EXPECT_NE(csv.output.find(",high_line_diode_reverse_voltage,simulated_output_voltage,"), std::string::npos);
    EXPECT_NE(csv.output.find(",simulated_high_line_no_load_voltage,simulated_low_line_trough_voltage,load_current,"),
              std::string::npos);
    const CommandRun text = runCommand(designArguments({"--simulate"}));
    ASSERT_EQ(text.status, 0) << text.errors;
    EXPECT_NE(text.output.find("  checked by simulation         computed     simulated    difference\n"
                               "  output voltage, V             12           11.93        -0.6 %\n"),
              std::string::npos)
        << text.output;
}

// The method's 12 V, 1 A bridge on the default bench: the real diode's pulses are higher
// and narrower than the method's, and each rating the bench exceeds by more than 5 % is
// a warning, in JSON and after the text's table.
TEST(SimulateOption, EachRatingTheBenchExceedsIsAWarning) {
    if (simulatorMissing()) GTEST_SKIP() << simulatorUnavailableReason();
    const CommandRun json = runCommand(designArguments({"--simulate", "-o", "json"}));
    ASSERT_EQ(json.status, 0) << json.errors;
    const nlohmann::json warnings = nlohmann::json::parse(json.output).at(0).at("warnings");
    EXPECT_EQ(warnings, nlohmann::json::array({
                            "simulated diode peak current 3.43 A is 16.8 % above the method's 2.936 A",
                            "simulated diode RMS current 1.155 A is 6.9 % above the method's 1.081 A",
                            "simulated winding current 1.634 A is 6.9 % above the method's 1.529 A",
                            "simulated capacitor ripple current 1.291 A is 11.6 % above the method's 1.157 A",
                            "simulated switch-on surge 13.35 A is 29.9 % above the method's 10.28 A",
                        }));
    const CommandRun text = runCommand(designArguments({"--simulate"}));
    // The trough at low mains: the bench's nominal C against the method's at -20 %.
    EXPECT_NE(text.output.find("  no load at high mains, V      19.18        17.73        -7.5 %\n"
                               "  trough at low mains, V        10.05        10.18        +1.3 %\n"
                               "  simulated diode peak current 3.43 A is 16.8 % above the method's 2.936 A\n"),
              std::string::npos)
        << text.output;
}

// The bench's options: each refused in one line naming it, the diode's parameter too;
// the parts given reach the netlist.
TEST(BenchOptions, RefusedInOneLineOrDrawnInTheNetlist) {
    const struct {
        Arguments arguments;
        const char* error;
    } refusals[] = {
        {{"--diode", "si-2a"},
         "--diode si-2a: unknown model 'si-2a' (fitted, si-1a, si-3a, si-6a, bridge-25a, "
         "fast-1a, schottky-1a, schottky-3a, or parameters as 'IS=7.03n N=1.81 RS=0.034')"},
        {{"--diode", "IS=7n N=9 RS=0.03"}, "--diode IS=7n N=9 RS=0.03: N=9 is outside 0.5 to 4"},
        {{"--diode", "si-1a", "--diode", "si-3a"}, "--diode si-3a: takes one value"},
        {{"--leakage-inductance", "1.5"}, "--leakage-inductance 1.5: must be from 0 to 1 H"},
        {{"--esr", "-0.1"}, "--esr -0.1: must be from 0 to 100 ohm"},
        {{"--esr", "&H10"}, "--esr &H10: not a number"},
        {{"--capacitor-tolerance", "51"}, "--capacitor-tolerance 51: must be from 0 to 50 %"},
    };
    for (const auto& refusal : refusals) {
        const CommandRun run = runCommand(designArguments(refusal.arguments));
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors, "rectifier: " + std::string(refusal.error) + "\n");
    }
    const std::string netlistFile = test_support::scratchPath("bench-parts.cir");
    const CommandRun given =
        runCommand(designArguments({"--diode", "schottky-1a", "--leakage-inductance", "0.0005", "--esr", "0.05",
                                    "--capacitor-tolerance", "10", "--spice", netlistFile}));
    ASSERT_EQ(given.status, 0) << given.errors;
    const std::string netlist = test_support::fileBytes(netlistFile);
    for (const char* line :
         {"\n* diodes: schottky-1a, Schottky rectifier, 1 A, 40 V\n", "\nLLK1 l1 a1 5e-04\n", "\nRESR1 e1 0 0.05\n",
          "tolerance 10 %", "\n.model DRECT D(IS=3.17e-05 N=1.373 RS=0.051 BV=40 IBV=0.001)\n"}) {
        EXPECT_NE(netlist.find(line), std::string::npos) << line << "\n" << netlist;
    }
}

// A transformer the parts list takes from the user's catalogue is on the bench as it is:
// 14.3 V open circuit (13 V at 2 A full load, 10 % regulation) behind 0.65 ohm.
TEST(BenchOptions, ACatalogueTransformerIsDrawnAsItIs) {
    const std::string catalogue = test_support::scratchPath("bench-catalogue.csv");
    std::ofstream(catalogue, std::ios::binary) << "part,name,voltage,current,regulation\ntransformer,T1,13,2,10\n";
    const std::string netlistFile = test_support::scratchPath("bench-catalogue.cir");
    const CommandRun run = runCommand(designArguments({"--parts", "--catalogue", catalogue, "--spice", netlistFile}));
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string netlist = test_support::fileBytes(netlistFile);
    for (const char* line : {"\nV1 w1 w2 SIN(0 20.22325421167509 50)\n", "\nRTR1 w1 l1 0.6500001\n",
                             "\n* transformer: T1, catalogue line 2: its open-circuit voltage behind the resistance "
                             "its regulation gives, r_tr = 0.6500001 ohm;"}) {
        EXPECT_NE(netlist.find(line), std::string::npos) << line << "\n" << netlist;
    }
}

// With --parts --simulate the supply as built is on the bench of its parts (the 2 A
// bridge's 1 A diodes, 10,000 µF at -20 %, the 20 VA transformer): its simulated figures
// beside the design's and the check's, in text, JSON and the CSV's as_built row.
TEST(PartsSimulation, TheSupplyAsBuiltOnTheBenchOfItsParts) {
    if (simulatorMissing()) GTEST_SKIP() << simulatorUnavailableReason();
    const CommandRun json = runCommand(designArguments({"--parts", "--simulate", "-o", "json"}));
    ASSERT_EQ(json.status, 0) << json.errors;
    const nlohmann::json design = nlohmann::json::parse(json.output).at(0);
    const nlohmann::json& built = design.at("as_built");
    EXPECT_EQ(built.at("filter_capacitance").get<Single>(), 0.007999999f);
    // The output as the design's own bench gives it (-0.6 %), and the trough at low mains
    // with the capacitor at its low tolerance as the check's.
    const double output = built.at("simulated_output_voltage").get<double>() / built.at("voltage").get<double>();
    EXPECT_NEAR(100 * (output - 1), -0.6, 2);
    const double trough =
        built.at("simulated_low_line_trough_voltage").get<double>() / built.at("low_line_trough_voltage").get<double>();
    EXPECT_NEAR(100 * (trough - 1), 0, 2);
    EXPECT_LT(built.at("simulated_ripple_peak_to_peak").get<double>(), built.at("ripple_peak_to_peak").get<double>());
    // The standard capacitor's rating to order covers the bench's ripple current too.
    const nlohmann::json& capacitor = design.at("parts").at(0);
    EXPECT_GE(capacitor.at("ripple_current").get<double>() * 0.95 * 2,
              built.at("simulated_capacitor_ripple_current").get<double>());
    EXPECT_EQ(design.at("parts_warnings"), nlohmann::json::array());
    const CommandRun text = runCommand(designArguments({"--parts", "--simulate"}));
    EXPECT_NE(text.output.find("\n  as built on the bench         design       as built     simulated    difference\n"
                               "  output voltage, V             12           13.55        13.5"),
              std::string::npos)
        << text.output;
    const CommandRun csv = runCommand(designArguments({"--parts", "--simulate", "-o", "csv"}));
    const std::string header = csv.output.substr(0, csv.output.find("\r\n"));
    EXPECT_NE(header.find(",simulated_output_voltage,"), std::string::npos) << header;
    EXPECT_NE(csv.output.find(",as_built,"), std::string::npos);
}

// A part of the user's stock that holds as built but not on the bench is a warning naming
// it: the capacitor rated 0.65 A at 120 Hz and 85 °C carries 1.235 A at 100 Hz and 40 °C,
// above the check's 1.167 A, below the bench's.
TEST(PartsSimulation, APartThatDoesNotHoldOnTheBenchIsAWarning) {
    if (simulatorMissing()) GTEST_SKIP() << simulatorUnavailableReason();
    const std::string catalogue = test_support::scratchPath("bench-stock.csv");
    std::ofstream(catalogue, std::ios::binary) << "part,name,capacitance,voltage,ripple_current,esr\n"
                                                  "capacitor,C1,0.01,25,0.65,0.03\n";
    const CommandRun json =
        runCommand(designArguments({"--parts", "--catalogue", catalogue, "--simulate", "-o", "json"}));
    ASSERT_EQ(json.status, 0) << json.errors;
    const nlohmann::json warnings = nlohmann::json::parse(json.output).at(0).at("parts_warnings");
    ASSERT_EQ(warnings.size(), 1u) << warnings;
    EXPECT_TRUE(warnings[0].get<std::string>().starts_with(
        "capacitor: its ripple current of 1.235 A is exceeded on the bench, 1.2"))
        << warnings;
}

// The engineer's own bridge: 6,800 µF, a 2 A / 100 V bridge (its diodes of the 1 A class)
// and the 20 VA transformer's 12 V at 15 %, by the check and on the bench: each figure
// within 2 points of the difference the design's own bench shows (doc/validation.md).
TEST(PartsSimulation, TheEngineersBridgeAgreesAsTheDesignDoes) {
    if (simulatorMissing()) GTEST_SKIP() << simulatorUnavailableReason();
    const CommandRun run = runCommand({"check",  "-c",
                                       "bridge", "-I",
                                       "1",      "-k",
                                       "SHL",    "-C",
                                       "6800",   "--rated-voltage",
                                       "12",     "--rated-power",
                                       "20",     "--regulation",
                                       "15",     "--diode",
                                       "si-1a",  "--simulate",
                                       "-o",     "json"});
    ASSERT_EQ(run.status, 0) << run.errors;
    const nlohmann::json check = nlohmann::json::parse(run.output).at(0);
    EXPECT_NEAR(check.at("voltage").get<double>(), 13.55, 0.005);
    EXPECT_NEAR(check.at("ripple").get<double>(), 4.102, 0.0005);
    struct Figure {
        const char* simulated;
        const char* computed;
        double difference;  // percent, the 12 V, 1 A bridge on si-1a
    };
    for (const Figure& f : {Figure{"simulated_output_voltage", "voltage", -0.6},
                            Figure{"simulated_ripple_peak_to_peak", "ripple_peak_to_peak", -20.9},
                            Figure{"simulated_diode_peak_current", "diode_peak_current", 16.8},
                            Figure{"simulated_diode_rms_current", "diode_rms_current", 6.9},
                            Figure{"simulated_winding_current", "winding_current", 6.9},
                            Figure{"simulated_capacitor_ripple_current", "capacitor_ripple_current", 11.6},
                            Figure{"simulated_low_line_voltage", "low_line_voltage", -1.9},
                            Figure{"simulated_high_line_no_load_voltage", "high_line_no_load_voltage", -7.5}}) {
        const double difference = 100 * (check.at(f.simulated).get<double>() / check.at(f.computed).get<double>() - 1);
        EXPECT_NEAR(difference, f.difference, 2) << f.simulated;
    }
}

// --refine: the refined design beside the method's in every format, its netlist the
// refined one; a simulated output more than 5 % off U0 is a warning, in text and JSON.
TEST(RefineOption, TheRefinedDesignBesideTheMethodsAndItsNetlist) {
    if (simulatorMissing()) GTEST_SKIP() << simulatorUnavailableReason();
    const std::string netlistFile = test_support::scratchPath("refined.cir");
    const CommandRun json = runCommand(designArguments({"--refine", "-o", "json", "--spice", netlistFile}));
    ASSERT_EQ(json.status, 0) << json.errors;
    const nlohmann::json design = nlohmann::json::parse(json.output).at(0);
    EXPECT_NEAR(design.at("refined_simulated_output_voltage").get<double>(), 12, 0.06);
    EXPECT_GT(design.at("refined_winding_voltage").get<double>(), design.at("winding_voltage").get<double>());
    for (const char* key : {"refined_no_load_voltage", "refined_simulated_ripple_peak_to_peak",
                            "refined_simulated_diode_peak_current", "refined_simulated_diode_rms_current",
                            "refined_simulated_winding_current", "refined_simulated_capacitor_ripple_current",
                            "refined_simulated_surge_current", "refined_simulated_high_line_no_load_voltage"}) {
        EXPECT_GT(design.at(key).get<double>(), 0) << key;
    }
    const std::string capacitor =
        "\nC1 c1 e1 " + shortestText(design.at("refined_filter_capacitance").get<Single>()) + "\n";
    EXPECT_NE(test_support::fileBytes(netlistFile).find(capacitor), std::string::npos) << capacitor;
    const CommandRun csv = runCommand(designArguments({"--refine", "-o", "csv"}));
    EXPECT_NE(csv.output.find(",simulated_high_line_no_load_voltage,refined_winding_voltage,"), std::string::npos);
    const CommandRun fitted = runCommand(designArguments({"--simulate", "--diode", "fitted", "-o", "json"}));
    EXPECT_EQ(
        nlohmann::json::parse(fitted.output).at(0).at("warnings"),
        nlohmann::json::array({"simulated output 11.29 V is 6.0 % below 12 V; --refine finds the winding for 12 V"}));
    const CommandRun refinedText = runCommand(designArguments({"--refine"}));
    EXPECT_NE(refinedText.output.find("\n  refined by simulation         method       refined      difference\n"
                                      "  winding voltage, V            12.33        12.39"),
              std::string::npos)
        << refinedText.output;
    const CommandRun close = runCommand(designArguments({"--simulate", "-o", "json"}, "half-wave"));
    EXPECT_EQ(nlohmann::json::parse(close.output).at(0).at("warnings"), nlohmann::json::array());
}

// Both options need the same library, but the message has to name the one the user gave.
TEST(RefineOption, WithoutNgspiceOneLineAndStatusTwo) {
    const test_support::ScopedVariable absent(ngspiceLibraryVariable, "libngspice-absent.so.0");
    const CommandRun run = runCommand(designArguments({"--refine"}));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(run.errors.starts_with("rectifier: --refine: ngspice is not installed")) << run.errors;
    EXPECT_EQ(occurrences(run.errors, "\n"), 1U);
}

// Designs simulated at once leave in the sweep's order with the same bytes as one at a time.
TEST(SimulateOption, ParallelSimulationsGiveTheBytesOfOneAtATime) {
    if (simulatorMissing()) GTEST_SKIP() << simulatorUnavailableReason();
    for (const char* format : {"text", "json"}) {
        const Arguments sweep = designArguments({"-U", "12,24", "--simulate", "-o", format}, "1,2,3,4");
        Arguments serial = sweep;
        serial.insert(serial.end(), {"-j", "1"});
        Arguments parallel = sweep;
        parallel.insert(parallel.end(), {"-j", "5"});
        const CommandRun one = runCommand(serial);
        ASSERT_EQ(one.status, 0) << one.errors;
        const CommandRun five = runCommand(parallel);
        EXPECT_EQ(five.status, 0) << five.errors;
        EXPECT_EQ(five.output, one.output);
    }
}

// A start-up file of ngspice's in the caller's folder or in HOME, put there by someone
// else, is never read: no command of it runs and no option of it changes a figure.
// The capacitor's ripple current, √(m · Irms² − I0²), against the RMS current the
// simulation measures in C1 on the default bench: within 5 % for the worked designs of
// half-wave and centre tap (measured with ngspice 39: +0.7 %, +2.6 %); the bridge's,
// whose real diodes give higher and narrower pulses than the method's, 5 to 15 % above
// (+11.6 %). The doubler's capacitors differ from the method's picture of them (−20 %),
// as its other currents do.
TEST(SimulateOption, CapacitorRippleCurrentAgainstTheSimulated) {
    if (simulatorMissing()) GTEST_SKIP() << simulatorUnavailableReason();
    const struct {
        const char* circuit;
        double lowest, highest;  // simulated / computed - 1
    } cases[] = {{"half-wave", -0.05, 0.05}, {"centre-tap", -0.05, 0.05}, {"bridge", 0.05, 0.15}};
    for (const auto& c : cases) {
        const CommandRun run = runCommand(designArguments({"--simulate", "-o", "json"}, c.circuit));
        ASSERT_EQ(run.status, 0) << c.circuit << ": " << run.errors;
        const nlohmann::json design = nlohmann::json::parse(run.output).at(0);
        const double computed = design.at("capacitor_ripple_current").get<double>();
        const double off = design.at("simulated_capacitor_ripple_current").get<double>() / computed - 1;
        EXPECT_GE(off, c.lowest) << c.circuit;
        EXPECT_LE(off, c.highest) << c.circuit;
    }
}

// A run from the usual folder gives the reference output. A second run has a .spiceinit both in
// its current folder and in HOME, and must give the same bytes and leave no marker file.
TEST(SimulateOption, StartUpFilesOfTheCallerAndOfHomeAreNotRead) {
    if (simulatorMissing()) GTEST_SKIP() << simulatorUnavailableReason();
    const CommandRun clean = runCommand(designArguments({"--simulate", "-o", "json"}));
    ASSERT_EQ(clean.status, 0) << clean.errors;
    const std::string folder = test_support::scratchPath("hostile-folder");
    const std::string home = test_support::scratchPath("hostile-home");
    for (const std::string& place : {folder, home}) {
        std::filesystem::create_directories(place);
        // A marker left by an earlier run would look like a command that ran.
        std::filesystem::remove(place + "/PWNED");
        // The first command would leave a marker file, the second would put text into the output,
        // and the option would load the circuit's nodes with resistors to ground and so shift the
        // figures. The temporary stream closes at the end of the statement, so the file is
        // complete before the simulation.
        std::ofstream(place + "/.spiceinit") << "shell touch " << place << "/PWNED\nshell echo CORRUPT\n"
                                             << "option rshunt=1e3\n";
    }
    const std::filesystem::path caller = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is put back right after the run,
    // before any check.
    std::filesystem::current_path(folder);
    CommandRun hostile;
    {
        // HOME is replaced for this block only; `hostile` is declared outside it so that the
        // result outlives the block.
        const test_support::ScopedVariable hostileHome("HOME", home.c_str());
        hostile = runCommand(designArguments({"--simulate", "-o", "json"}));
    }
    std::filesystem::current_path(caller);
    EXPECT_EQ(hostile.status, 0) << hostile.errors;
    // Equal bytes rule out both the echoed text and a changed figure.
    EXPECT_EQ(hostile.output, clean.output);
    EXPECT_FALSE(std::filesystem::exists(folder + "/PWNED"));
    EXPECT_FALSE(std::filesystem::exists(home + "/PWNED"));
}

}  // namespace
}  // namespace rectifier::cli
