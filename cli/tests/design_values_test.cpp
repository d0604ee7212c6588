// The JSON of the worked designs holds, bit for bit, the figures the dialogue
// computes and the rows its load characteristic prints.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/command_run.hpp"
#include "console/number_text.hpp"
#include "design/coefficients.hpp"
#include "design/computation.hpp"
#include "design/load_characteristic.hpp"
#include "design/part_ratings.hpp"
#include "fast/fast_cutoff_solver.hpp"
#include "testing/case_name.hpp"
#include "testing/fake_console.hpp"
#include "testing/single_bits.hpp"

namespace rectifier::cli {

using namespace engine;
namespace {

using test_support::bitsOf;

struct WorkedDesign {
    const char* name;
    const char* circuit;
    RectifierKind kind;
    const char* core;
    Single coreFactor;
    Single degrees;  // where the solver stops
};

// 12 V, 1 A, 5 % ripple.
const WorkedDesign workedDesigns[] = {
    {"Bridge", "bridge", RectifierKind::Bridge, "ШЛ", 1, 46.5f},
    {"HalfWave", "half-wave", RectifierKind::HalfWave, "ШЛ", 1, 45.5f},
    {"CentreTap", "centre-tap", RectifierKind::FullWaveCenterTap, "ШЛ", 1, 45.5f},
    {"Doubler", "doubler", RectifierKind::Doubler, "ШЛ", 1, 38.5f},
    {"BridgeCorePL", "bridge", RectifierKind::Bridge, "ПЛ", 2, 47.75f},
};

void PrintTo(const WorkedDesign& design, std::ostream* out) { *out << design.name; }

// The JSON of the design with loads 0, 0.1, 0.5 and 1.5 A, parsed back.
nlohmann::json designJson(const WorkedDesign& design) {
    const auto run = runCommand({"design", "-c", design.circuit, "-U", "12", "-I", "1", "-k", design.core, "-p", "5",
                                 "-l", "0,0.1,0.5,1.5", "-o", "json"});
    EXPECT_EQ(run.status, 0) << run.errors;
    const nlohmann::json parsed = nlohmann::json::parse(run.output);
    EXPECT_EQ(parsed.size(), 1u);
    return parsed.at(0);
}

Single singleAt(const nlohmann::json& object, const char* key) {
    return static_cast<Single>(object.at(key).get<double>());
}

struct ResultField {
    const char* key;
    Single DesignResult::*field;
};

const ResultField resultFields[] = {
    {"winding_resistance", &DesignResult::windingResistance},
    {"diode_resistance", &DesignResult::diodeResistance},
    {"total_resistance", &DesignResult::totalResistance},
    {"param_a", &DesignResult::paramA},
    {"cutoff_angle", &DesignResult::cutoffAngle},
    {"winding_voltage", &DesignResult::windingVoltage},
    {"winding_current", &DesignResult::windingCurrent},
    {"diode_peak_current", &DesignResult::diodePeakCurrent},
    {"diode_rms_current", &DesignResult::diodeRmsCurrent},
    {"diode_average_current", &DesignResult::diodeAverageCurrent},
    {"filter_capacitance", &DesignResult::filterCapacitance},
};

class WorkedDesignJson : public ::testing::TestWithParam<WorkedDesign> {
protected:
    void SetUp() override {
        resetArithmeticFaults();
        const WorkedDesign& design = GetParam();
        input = {.kind = design.kind,
                 .outputVoltage = 12,
                 .loadCurrent = 1,
                 .coreFactor = design.coreFactor,
                 .rippleFraction = checkedSingle(Extended{5} / 100)};
        coefficients = selectCircuitCoefficients(design.kind);
        result = computeDesign(input, coefficients).value();
        json = designJson(design);
    }

    DesignInput input{};
    CircuitCoefficients coefficients{};
    DesignResult result{};
    nlohmann::json json;
};

TEST_P(WorkedDesignJson, FiguresAreTheDialoguesBitForBit) {
    for (const ResultField& field : resultFields) {
        EXPECT_EQ(bitsOf(singleAt(json, field.key)), bitsOf(result.*field.field)) << field.key;
    }
    EXPECT_EQ(bitsOf(singleAt(json, "cutoff_angle_degrees")), bitsOf(GetParam().degrees));
    EXPECT_EQ(json.at("circuit"), GetParam().circuit);
    EXPECT_EQ(json.at("core"), GetParam().core);
    EXPECT_TRUE(json.at("error").is_null());
}

// The ratings: no-load voltage as the load characteristic's peak voltage, the diode's
// reverse voltage from it, the secondary's volt-amperes from the exact product.
TEST_P(WorkedDesignJson, Ratings) {
    const Single noLoad = singleAt(json, "no_load_voltage");
    EXPECT_EQ(bitsOf(noLoad), bitsOf(peakVoltageOf(coefficients, result)));
    const bool sharedByTwoDiodes = input.kind == RectifierKind::Bridge;
    // √2 · U2 is the no-load voltage (times kv); doubling is exact.
    const Single peak = input.kind == RectifierKind::Doubler ? noLoad / 2 : noLoad;
    EXPECT_EQ(bitsOf(singleAt(json, "diode_reverse_voltage")), bitsOf(sharedByTwoDiodes ? peak : 2 * peak));
    const double product = static_cast<double>(result.windingVoltage) * result.windingCurrent;  // exact
    const double halves = input.kind == RectifierKind::FullWaveCenterTap ? 2 : 1;
    EXPECT_EQ(bitsOf(singleAt(json, "secondary_power")), bitsOf(static_cast<Single>(halves * product)));
}

// The JSON carries the design's own ratings, bit for bit, at the default mains tolerance.
TEST_P(WorkedDesignJson, MainsAndCapacitorRatings) {
    const PartRatings ratings = computePartRatings(input, coefficients, result, defaultMainsTolerance);
    const std::pair<const char*, Single> figures[] = {
        {"capacitor_count", ratings.capacitorCount},
        {"capacitor_voltage", ratings.capacitorVoltage},
        {"capacitor_ripple_current", ratings.capacitorRippleCurrent},
        {"ripple_peak_to_peak", ratings.ripplePeakToPeak},
        {"surge_current", ratings.surgeCurrent},
        {"low_line_voltage", ratings.lowLineVoltage.value()},
        {"high_line_no_load_voltage", ratings.highLineNoLoadVoltage},
        {"high_line_diode_reverse_voltage", ratings.highLineDiodeReverseVoltage},
    };
    for (const auto& [key, value] : figures) EXPECT_EQ(bitsOf(singleAt(json, key)), bitsOf(value)) << key;
    EXPECT_EQ(singleAt(json, "mains_tolerance"), 10);
}

// A rating beyond the Single range is null and the design's error says why, as for
// every other figure; the design's own figures stay.
TEST(DesignJson, ARatingThatOverflowsIsNullWithTheError) {
    const auto run = runCommand({"design", "-c", "bridge", "-U", "2.5e38", "-I", "0.01", "-k", "SHL", "-p", "5",
                                 "--mains-tolerance", "50", "-o", "json"});
    EXPECT_EQ(run.status, 1);
    const nlohmann::json design = nlohmann::json::parse(run.output).at(0);
    EXPECT_EQ(design.at("error"), "overflow");
    EXPECT_TRUE(design.at("winding_voltage").is_number());
    EXPECT_TRUE(design.at("high_line_no_load_voltage").is_null());
    EXPECT_TRUE(design.at("capacitor_voltage").is_null());
}

// The rows the dialogue prints for the same currents: each "↓", current, voltage.
std::vector<std::pair<std::string, std::string>> dialogueRows(const DesignInput& input,
                                                              const CircuitCoefficients& coefficients,
                                                              const DesignResult& result) {
    test_support::FakeConsole<TextConsole> batch(ConsoleMode::Batch, "0\r0.1\r0.5\r1.5\r999\r");
    FastCutoffSolver solver;
    runLoadCharacteristic(batch.console, input, coefficients, result, solver);
    std::vector<std::pair<std::string, std::string>> rows;
    std::istringstream lines(batch.output.bytes);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] != '\x19') continue;
        std::istringstream items(line.substr(1));
        std::string current, voltage;
        items >> current >> voltage;
        rows.emplace_back(current, voltage);
    }
    return rows;
}

// A number as the dialogue prints it, without the sign position.
std::string printed(Single value) { return formatSingle(value).substr(1); }

TEST_P(WorkedDesignJson, LoadIsTheDialoguesRows) {
    const auto rows = dialogueRows(input, coefficients, result);
    const nlohmann::json& load = json.at("load");
    ASSERT_EQ(load.size(), 4u);
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(printed(singleAt(load[i], "current")), rows[i].first) << i;
        EXPECT_EQ(printed(singleAt(load[i], "voltage")), rows[i].second) << i;
        const auto point =
            loadPointAt(singleAt(load[i], "current"), peakVoltageOf(coefficients, result), input, coefficients, result);
        EXPECT_EQ(bitsOf(singleAt(load[i], "cutoff_angle")), bitsOf(point->cutoffAngle)) << i;
        EXPECT_EQ(bitsOf(singleAt(load[i], "voltage")), bitsOf(inHundredths(point->voltage))) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, WorkedDesignJson, ::testing::ValuesIn(workedDesigns), test_support::CaseName{});

TEST(BridgeJson, TheWorkedLoadRows) {
    const nlohmann::json json = designJson(workedDesigns[0]);
    const double voltages[] = {17.43, 15.98, 13.66, 10.79};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(bitsOf(singleAt(json.at("load")[i], "voltage")), bitsOf(static_cast<Single>(voltages[i])));
    }
}

}  // namespace
}  // namespace rectifier::cli
