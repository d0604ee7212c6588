// The parts list through the request's rules and the writers: its options refused as
// the others are, and the worked bridge's list in JSON, CSV and text.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/as_built.hpp"
#include "engine/design_exports.hpp"
#include "engine/design_run.hpp"
#include "engine/design_writer.hpp"
#include "engine/figures.hpp"
#include "engine/parts_record.hpp"
#include "engine/request_error.hpp"
#include "parts/catalogue.hpp"
#include "simulation/bench_models.hpp"
#include "testing/fake_devices.hpp"
#include "testing/program_paths.hpp"

namespace rectifier::engine {
namespace {

RequestInput bridgeWithParts() {
    return {.circuits = {std::string("bridge")},
            .voltages = {std::string("12")},
            .currents = {std::string("1")},
            .ripples = {std::string("5")},
            .cores = {std::string("SHL")},
            .parts = true};
}

std::string refusalOf(const RequestInput& input) {
    try {
        readDesignRequest(input);
    } catch (const RequestError& refusal) {
        return refusal.what();
    }
    return {};
}

TEST(PartsOptions, AreReadAndRefusedAsTheOtherOptions) {
    RequestInput input = bridgeWithParts();
    input.capacitorSeries = {std::string("e12")};
    input.ambient = {Single{55}};
    input.secondaryFuse = true;
    const DesignRequest request = readDesignRequest(input);
    ASSERT_TRUE(request.parts);
    EXPECT_EQ(request.parts->capacitorSeries, parts::ESeries::E12);
    EXPECT_EQ(request.parts->ambient, 55);
    EXPECT_TRUE(request.parts->secondaryFuse);
    EXPECT_EQ(readDesignRequest(bridgeWithParts()).parts->ambient, 40);
    EXPECT_EQ(readDesignRequest(bridgeWithParts()).parts->capacitorTolerance, 20);
    input.capacitorTolerance = {std::string("10")};
    EXPECT_EQ(readDesignRequest(input).parts->capacitorTolerance, 10);

    const auto with = [](auto change) {
        RequestInput changed = bridgeWithParts();
        change(changed);
        return refusalOf(changed);
    };
    EXPECT_EQ(with([](RequestInput& r) { r.capacitorSeries = {std::string("E24")}; }),
              "--capacitor-series E24: must be E3, E6 or E12");
    EXPECT_EQ(with([](RequestInput& r) { r.ambient = {std::string("86")}; }),
              "--ambient 86: must be from -40 to 85 °C");
    EXPECT_EQ(with([](RequestInput& r) { r.ambient = {std::string("20,30")}; }), "--ambient 30: one temperature only");
    EXPECT_EQ(with([](RequestInput& r) { r.parts = false, r.ambient = {std::string("30")}; }),
              "--ambient 30: needs --parts");
    EXPECT_EQ(with([](RequestInput& r) { r.parts = false, r.capacitorSeries = {std::string("E6")}; }),
              "--capacitor-series E6: needs --parts");
    EXPECT_EQ(with([](RequestInput& r) { r.parts = false, r.secondaryFuse = true; }),
              "--secondary-fuse: needs --parts");
    EXPECT_FALSE(readDesignRequest({.circuits = {std::string("bridge")},
                                    .voltages = {std::string("12")},
                                    .currents = {std::string("1")},
                                    .ripples = {std::string("5")},
                                    .cores = {std::string("SHL")}})
                     .parts);
}

std::string output(const RequestInput& input) {
    const DesignRequest request = readDesignRequest(input);
    test_support::StringOutput bytes;
    std::ostringstream errors;
    const auto writer = makeDesignWriter(
        request.format, bytes, false, request.digits, [](std::string_view text) { return std::string(text); }, false,
        request.parts.has_value());
    DiskFiles files;
    writeDesigns(request, *writer, bytes, errors, files);
    return bytes.bytes;
}

TEST(PartsOutput, JsonHasARecordAPartUnderTheDesignsNames) {
    RequestInput input = bridgeWithParts();
    input.format = "json";
    const std::string json = output(input);
    EXPECT_NE(
        json.find(R"("parts":[{"part":"capacitor","count":1,"capacitance":0.01,"capacitance_figure":0.006319444,)"),
        std::string::npos)
        << json;
    EXPECT_NE(
        json.find(R"({"part":"rectifier","count":1,"current":2,"current_figure":1,"current_margin":100,"voltage":50,)"),
        std::string::npos);
    EXPECT_NE(json.find(R"({"part":"transformer","count":1,"power":20,)"), std::string::npos);
    EXPECT_NE(json.find(R"({"part":"inrush limiter","surge_current":50,)"), std::string::npos);
    EXPECT_NE(json.find(R"("parts_warnings":[],"as_built":{"circuit":"bridge",)"), std::string::npos);
}

TEST(PartsOutput, CsvHasARowAPartAfterTheDesignsInputs) {
    RequestInput input = bridgeWithParts();
    input.format = "csv";
    input.secondaryFuse = true;
    std::istringstream rows(output(input));
    std::string header;
    std::getline(rows, header);
    EXPECT_TRUE(header.starts_with("design_circuit,design_core,design_voltage,"));
    // The part's keys, then the design's that they do not name, for the supply as built.
    EXPECT_NE(header.find(",energy,esr,drop,circuit,core,"), std::string::npos) << header;
    EXPECT_EQ(header.find(",surge_current,", header.find(",energy,")), std::string::npos);
    EXPECT_TRUE(header.ends_with(",high_line_diode_reverse_voltage,warning,error\r")) << header;
    // The inputs: the method's, then those not given (the negative rail, the mains, the
    // transformer's data and resistance, the regulator).
    const std::string inputs = "bridge,ШЛ,12,1,5,50,0.7,1.4,10,,,,,,,,,";
    std::vector<std::string> parts;
    for (std::string row; std::getline(rows, row);) {
        EXPECT_TRUE(row.starts_with(inputs)) << row;
        parts.push_back(row.substr(inputs.size()));
    }
    ASSERT_EQ(parts.size(), 6u);
    EXPECT_TRUE(parts[0].starts_with("capacitor,,,,1,0.01,"));  // no name nor catalogue line
    EXPECT_TRUE(parts[3].starts_with("fuse,,,secondary,,")) << parts[3];
    EXPECT_TRUE(parts[4].starts_with("inrush limiter,"));
    // The supply as built: U0 13.55 V in the voltage column, its ripple among the design's keys.
    EXPECT_TRUE(parts[5].starts_with("as_built,,,,,,,,13.54701,")) << parts[5];
    EXPECT_NE(parts[5].find(",bridge,ШЛ,3.4868553,50,"), std::string::npos) << parts[5];
}

TEST(PartsAsBuilt, TheChosenPartsAreCheckedUnderTheDesignsKeys) {
    RequestInput input = bridgeWithParts();
    input.format = "json";
    const std::string json = output(input);
    // 10,000 µF at -20 %; the 20 VA transformer's 12 V at 15 % regulation, 13.8 V open
    // circuit, (13.8 - 12) / 1.667 A = 1.08 ohm.
    EXPECT_NE(json.find(R"("as_built":{"circuit":"bridge","core":"ШЛ","voltage":13.54701,"current":1,)"
                        R"("ripple":3.4868553,)"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find(R"("filter_capacitance":0.007999999,)"), std::string::npos);
    EXPECT_NE(json.find(R"("winding_resistance":1.0800002,)"), std::string::npos);
    // The capacitor as built carries 1.167 A: the rating to order covers it.
    EXPECT_NE(json.find(R"("ripple_current":0.6139667,"ripple_current_figure":1.1566408,)"), std::string::npos);
    EXPECT_NE(json.find(R"("parts_warnings":[],"as_built")"), std::string::npos);
}

TEST(PartsAsBuilt, TextSetsItBesideTheDesign) {
    const std::string text = output(bridgeWithParts());
    EXPECT_NE(text.find("  rectified voltage U0, V                    12           13.55        +12.9 %\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  permitted ripple p, %                      5            3.487        -30.3 %\n"),
              std::string::npos);
}

// The transformer as built is read as the check reads the same part given by option:
// its rated current and no-load voltage the same bits through the same functions (the
// 30 VA size's 13 % is where rounding its fraction first would differ), each half of
// the centre tap and the ± supply rated for half the size.
TEST(PartsAsBuilt, TheTransformerIsTheChecksBitForBit) {
    struct Case {
        const char* circuit;
        const char* power;
        const char* regulation;
        const char* ratedCurrent;
    };
    for (const Case& c : {Case{"half-wave", "30", "13", "2.5"}, Case{"centre-tap", "30", "13", "1.25"},
                          Case{"bridge", "20", "15", "1.6666666"}, Case{"dual", "50", "11", "2.0833333"}}) {
        RequestInput design = bridgeWithParts();
        design.circuits = {std::string(c.circuit)};
        design.format = "json";
        const std::string designed = output(design);
        RequestInput check{.circuits = {std::string(c.circuit)},
                           .currents = {std::string("1")},
                           .cores = {std::string("SHL")},
                           .format = "json",
                           .ratedVoltages = {std::string("12")},
                           .ratedPowers = {std::string(c.power)},
                           .regulations = {std::string(c.regulation)},
                           .check = true,
                           .capacitances = {std::string("10000")}};
        const std::string checked = output(check);
        const auto member = [](const std::string& json, const std::string& key, std::size_t from) {
            const std::size_t at = json.find("\"" + key + "\":", from);
            if (at == std::string::npos) return std::string("absent");
            return json.substr(at, json.find(',', at) - at);
        };
        const std::size_t built = designed.find("\"as_built\":");
        ASSERT_NE(built, std::string::npos) << c.circuit;
        EXPECT_EQ(member(designed, "rated_current", built), "\"rated_current\":" + std::string(c.ratedCurrent))
            << c.circuit;
        for (const char* key : {"rated_current", "transformer_no_load_voltage", "winding_resistance"}) {
            EXPECT_EQ(member(designed, key, built), member(checked, key, 0)) << c.circuit << " " << key;
        }
    }
}

// The transformer given by its data is the list's, not a size picked for the design:
// its ratings beside the design's figures, one below its figure a warning naming it.
TEST(PartsOutput, TheTransformerGivenIsTheListsWithItsMargins) {
    RequestInput input = bridgeWithParts();
    input.format = "json";
    input.ratedVoltages = {std::string("12")};
    input.ratedPowers = {std::string("15")};
    input.regulations = {std::string("15")};
    const std::string small = output(input);
    EXPECT_NE(small.find(R"({"part":"transformer","name":"given","count":1,"power":15,"power_figure":19.422302,)"),
              std::string::npos)
        << small;
    EXPECT_NE(small.find(R"("current":1.25,"current_figure":1.4789405,)"), std::string::npos);
    EXPECT_NE(small.find(R"("regulation":15,"no_load_voltage":13.8})"), std::string::npos);
    EXPECT_NE(
        small.find(R"("parts_warnings":["transformer: the given part's power of 15 VA is below its figure of )"
                   R"(19.42 VA","transformer: the given part's current of 1.25 A is below its figure of 1.479 A",)"
                   R"("transformer: its current of 1.25 A is exceeded as built, 1.494 A"])"),
        std::string::npos);
    // The centre tap's 30 VA is both halves', 1.25 A each.
    input.circuits = {std::string("centre-tap")};
    input.ratedPowers = {std::string("30")};
    const std::string halves = output(input);
    EXPECT_NE(halves.find(R"({"part":"transformer","name":"given","count":2,"power":30,)"), std::string::npos)
        << halves;
    EXPECT_NE(halves.find(R"("parts_warnings":[])"), std::string::npos);
    input.format = "text";
    EXPECT_NE(output(input).find("  transformer, centre-tapped secondary, as given\n"), std::string::npos);
}

// One vocabulary: every key a part's record writes, and every column of a catalogue, is
// a row of the table of part figures; every row of text's table of the supply as built
// is a figure that the supply as built has, in JSON under its key.
TEST(PartsOutput, EveryKeyIsARowOfTheTablesOfFigures) {
    const std::string catalogue = test_support::scratchPath("vocabulary-stock.csv");
    std::ofstream(catalogue, std::ios::binary) << "part,name,capacitance,voltage,ripple_current,esr,current,"
                                                  "surge_current,drop\n"
                                                  "capacitor,C1,0.01,25,2,0.03,,,\n"
                                                  "rectifier,B1,,100,,,2,60,0.9\n";
    RequestInput input = bridgeWithParts();
    input.format = "json";
    input.catalogueFile = {catalogue};
    input.mainsVoltages = {std::string("230")};
    input.secondaryFuse = true;
    input.ratedVoltages = {std::string("12")};
    input.ratedPowers = {std::string("20")};
    input.regulations = {std::string("15")};
    const std::string json = output(input);
    const auto keys = partKeys();
    std::vector<std::string> named;
    const std::size_t partsEnd = json.find("],\"parts_warnings\"");
    for (std::size_t at = json.find("\"parts\":[") + 9; at < partsEnd; ++at) {
        if (json[at] != '"' || (json[at - 1] != '{' && json[at - 1] != ',')) continue;
        const std::size_t end = json.find('"', at + 1);
        if (json[end + 1] == ':') named.push_back(json.substr(at + 1, end - at - 1));
        at = end;
    }
    for (const char* key : {"esr", "drop", "name", "catalogue_line", "winding", "energy", "i2t_margin"}) {
        EXPECT_NE(std::find(named.begin(), named.end(), key), named.end()) << key << " not written:\n" << json;
    }
    for (const std::string& key : named) {
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
    }
    for (const std::string_view column : parts::catalogueColumns) {
        EXPECT_NE(std::find(keys.begin(), keys.end(), column), keys.end()) << column;
    }
    const std::size_t built = json.find("\"as_built\":{");
    ASSERT_NE(built, std::string::npos);
    const std::string text = output(bridgeWithParts());
    for (const Figure* figure : asBuiltTableFigures()) {
        const std::size_t member = json.find("\"" + std::string(figure->key) + "\":", built);
        ASSERT_NE(member, std::string::npos) << figure->key;
        EXPECT_NE(json.compare(member + figure->key.size() + 3, 4, "null"), 0) << figure->key;
        EXPECT_NE(text.find("\n  " + std::string(figure->label.substr(0, figure->label.find('{')))), std::string::npos)
            << figure->key;
    }
}

TEST(PartsOutput, PrimaryFuseWithTheMainsVoltage) {
    RequestInput input = bridgeWithParts();
    input.mainsVoltages = {std::string("230")};
    input.format = "json";
    // 1.5 times the design's 0.08195 A and the 0.09219 A as built: 0.16 A.
    EXPECT_NE(output(input).find(R"({"part":"fuse","winding":"primary","current":0.16,"current_figure":0.081946656,)"),
              std::string::npos);
}

TEST(PartsOutput, TextHasARatingALineBesideItsFigureAndMargin) {
    const std::string text = output(bridgeWithParts());
    EXPECT_NE(text.find("    capacitance         10000 µF        6319 µF         26.59 %\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("    current             2 A             1 A             100 %\n"), std::string::npos);
    EXPECT_NE(text.find("    power               20 VA           18.85 VA        6.114 %\n"), std::string::npos);
}

TEST(PartsOutput, FiguresNoStandardPartMeetsAreWarningsNamingThePart) {
    RequestInput input = bridgeWithParts();
    input.voltages = {std::string("400")};
    input.currents = {std::string("30")};
    input.format = "json";
    const std::string json = output(input);
    EXPECT_NE(json.find(R"("parts":[],"parts_warnings":["capacitor: no standard part meets its voltage figure of )"
                        R"(480.7 V","rectifier: no standard part meets its current figure of 30 A",)"
                        R"("transformer: no standard part meets its voltage figure of 297.1 V"])"),
              std::string::npos)
        << json;
}

// A catalogue file of `text`, and the request that takes it.
RequestInput withCatalogue(const std::string& text) {
    const std::string path = test_support::scratchPath("catalogue.csv");
    std::ofstream(path, std::ios::binary) << text;
    RequestInput input = bridgeWithParts();
    input.catalogueFile = {path};
    input.format = "json";
    return input;
}

TEST(PartsCatalogue, MalformedRowIsRefusedWithItsLineAndColumn) {
    const RequestInput input = withCatalogue(
        "part,capacitance,voltage,ripple_current\ncapacitor,0.01,25,1\n"
        "capacitor,0.01,2x5,1\n");
    EXPECT_EQ(refusalOf(input), "--catalogue " + test_support::scratchPath("catalogue.csv") +
                                    ": line 3, column 3: voltage '2x5' is not a number");
    RequestInput missing = bridgeWithParts();
    missing.catalogueFile = {test_support::scratchPath("no-such-catalogue.csv")};
    EXPECT_EQ(refusalOf(missing), "--catalogue " + test_support::scratchPath("no-such-catalogue.csv") +
                                      ": cannot read: No such file or directory");
    RequestInput withoutParts = input;
    withoutParts.parts = false;
    EXPECT_EQ(refusalOf(withoutParts), "--catalogue " + test_support::scratchPath("catalogue.csv") + ": needs --parts");
}

TEST(PartsCatalogue, ThePartsComeFromItAndAShortOneNamesTheFigure) {
    const std::string json =
        output(withCatalogue("part,name,capacitance,voltage,ripple_current,current,surge_current\n"
                             "capacitor,\"6800 µF, 25 V\",6800e-6,25,1.9,,\n"
                             "rectifier,KBP201,,100,,2,50\n"));
    EXPECT_NE(json.find(R"("parts":[{"part":"rectifier","name":"KBP201","catalogue_line":3,"count":1,"current":2,)"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find(R"("parts_warnings":["capacitor: no part of the catalogue meets its capacitance figure of )"
                        R"(0.007899 F"])"),
              std::string::npos);
}

TEST(PartsAsBuilt, APartThatDoesNotHoldIsAWarningNamingIt) {
    // The stock's one transformer, 18 V at 10 %: 19.8 V open circuit, where the design
    // wants 12.33 V; the 25 V capacitor chosen for the design's 19.18 V sees more.
    const std::string json = output(withCatalogue("part,voltage,power,regulation\ntransformer,18,30,10\n"));
    EXPECT_NE(json.find(R"("parts_warnings":["capacitor: its voltage of 25 V is exceeded as built, )"),
              std::string::npos)
        << json;
}

// The bench's diode stands for the chosen rectifier: the built-in class that carries
// its current, each diode of a bridge half the bridge's; on the classes' boundaries,
// and beyond the largest.
TEST(AsBuiltBench, TheDiodeClassCarriesTheChosenRectifiersCurrent) {
    struct Case {
        Single current;
        Single diodesPerPart;
        const char* diode;
    };
    for (const Case& c :
         {Case{2, 4, "si-1a"}, Case{3, 4, "si-3a"}, Case{1, 1, "si-1a"}, Case{1.5f, 1, "si-3a"}, Case{6, 1, "si-6a"},
          Case{8, 1, "bridge-25a"}, Case{25, 4, "bridge-25a"}, Case{35, 1, "bridge-25a"}}) {
        EXPECT_EQ(benchDiodeFor(c.current, c.diodesPerPart).name, c.diode) << c.current << " A, " << c.diodesPerPart;
    }
}

// The capacitor's ESR: its catalogue row's, else --esr's, else the estimate for the
// chosen part; a diode --diode names stays; the capacitor drawn as the check has it.
TEST(AsBuiltBench, TheChosenCapacitorsEsrAndAGivenDiode) {
    parts::PartsList list;
    list.rectifier = parts::RectifierPart{.diodesPerPart = 4, .current = {2, 1, 100}};
    list.capacitor = parts::CapacitorPart{.capacitance = {0.01f, 0.006319f, 26.6f}, .voltage = {25, 19.18f, 30.4f}};
    const BenchParts standard = asBuiltBench({}, list);
    EXPECT_EQ(standard.diode.kind, DiodeChoice::Kind::Catalogue);
    EXPECT_EQ(standard.diode.name, "si-1a");
    EXPECT_EQ(standard.equivalentSeriesResistance, estimatedEsr(0.01f, 25));
    EXPECT_EQ(standard.capacitorTolerance, 0);
    const BenchParts given{.diode = readDiodeChoice("schottky-1a").choice.value(), .equivalentSeriesResistance = 0.05};
    const BenchParts withGiven = asBuiltBench(given, list);
    EXPECT_EQ(withGiven.diode.name, "schottky-1a");
    EXPECT_EQ(withGiven.equivalentSeriesResistance, 0.05);
    list.capacitor->esr = 0.02f;
    EXPECT_EQ(asBuiltBench(given, list).equivalentSeriesResistance, double(0.02f));
}

}  // namespace
}  // namespace rectifier::engine
