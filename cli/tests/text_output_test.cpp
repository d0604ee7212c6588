// Text for people: figures rounded to the digits asked for, inputs as given, and
// labels that say which part a figure is for.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tests/command_run.hpp"
#include "engine/rounded_number.hpp"

namespace rectifier::cli {

using namespace engine;
namespace {

TEST(RoundedText, SignificantDigitsWithoutAnExponentWhereThatReadsBetter) {
    const struct {
        Single value;
        int digits;
        const char* text;
    } cases[] = {
        {12.326897f, 4, "12.33"},
        {3.090959f, 4, "3.091"},
        {12546.3f, 4, "12550"},
        {0.5f, 4, "0.5"},
        {0.0063194442f, 4, "0.006319"},
        {0.0000123456f, 3, "0.0000123"},
        {0.00000123456f, 3, "1.23e-06"},
        {1.5e20f, 2, "1.5e+20"},
        {0, 4, "0"},
        {-2.5f, 1, "-2"},
        {3.5f, 1, "4"},  // ties to even
        {9.9996f, 4, "10"},
        {17.432865f, 9, "17.4328651"},
        {1e14f, 4, "100000000000000"},
        {1.2f, 9, "1.20000005"},
    };
    for (const auto& c : cases) EXPECT_EQ(roundedText(c.value, c.digits), c.text) << c.text;
}

// The options common to most tests here, without a circuit, which `more` must name. Only for
// designs that succeed: a status other than 0 fails the test.
std::string textOf(std::vector<std::string> more) {
    std::vector<std::string> arguments = {"design", "-U", "12", "-I", "1", "-k", "SHL", "-p", "5"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    const CommandRun run = runCommand(arguments);
    EXPECT_EQ(run.status, 0) << run.errors;
    return run.output;
}

bool hasLine(const std::string& text, const std::string& label, const std::string& value) {
    return text.find("  " + label + std::string(43 - label.size(), ' ') + value + "\n") != std::string::npos;
}

TEST(TextOutput, CentreTapWindingIsEachHalf) {
    const std::string text = textOf({"-c", "centre-tap"});
    EXPECT_TRUE(hasLine(text, "winding voltage (open circuit, each half)", "12.11 V")) << text;
    EXPECT_TRUE(hasLine(text, "winding current (each half)", "1.093 A")) << text;
    EXPECT_TRUE(hasLine(text, "filter capacitance", "6273 µF")) << text;
    EXPECT_TRUE(hasLine(text, "permitted ripple", "1.2 V peak to peak (5 %)")) << text;
}

TEST(TextOutput, DoublerCapacitorsAreEachOfTwo) {
    const std::string text = textOf({"-c", "doubler", "--mains-tolerance", "15"});
    EXPECT_TRUE(hasLine(text, "winding voltage (open circuit)", "5.421 V")) << text;
    EXPECT_TRUE(hasLine(text, "filter capacitance (each of 2)", "20230 µF")) << text;
    EXPECT_TRUE(hasLine(text, "capacitor voltage (each of 2)", "8.817 V")) << text;  // 1.15 · 15.33 / 2
    EXPECT_TRUE(hasLine(text, "capacitor ripple current (each of 2)", "2.153 A RMS")) << text;
    EXPECT_TRUE(hasLine(text, "no-load voltage, +15 % mains", "17.63 V")) << text;
    EXPECT_TRUE(hasLine(text, "voltage at 1 A, -15 % mains", "10.2 V")) << text;
    EXPECT_NE(text.find("mains 15 % either side"), std::string::npos) << text;
}

// A label that outgrows its column, with a long mains tolerance or rated current in it,
// still has two blanks before its value.
TEST(TextOutput, LongLabelsKeepTwoBlanksBeforeTheValue) {
    const CommandRun run = runCommand({"design", "-c", "bridge", "-U", "12", "-I", "0.01234567", "-k", "SHL", "-p", "5",
                                       "--mains-tolerance", "33.333333"});
    EXPECT_NE(run.output.find("\n  diode reverse voltage, +33.333332 % mains  28.25 V\n"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("\n  voltage at 0.01234567 A, -33.333332 % mains  8 V\n"), std::string::npos)
        << run.output;
}

// So many microfarads would overflow the Single they are shown in: farads instead of inf.
TEST(TextOutput, ACapacitanceBeyondTheMicrofaradRangeIsShownInFarads) {
    const CommandRun run = runCommand({"design", "-c", "centre-tap", "-U", "5", "-I", "1e38", "-k", "PL", "-p", "5"});
    // In microfarads this would be 1.45e42, and the largest Single is about 3.4e38.
    EXPECT_TRUE(hasLine(run.output, "filter capacitance", "1.450e+36 F")) << run.output;
    EXPECT_EQ(run.output.find("inf"), std::string::npos) << run.output;
}

TEST(TextOutput, DigitsAskedFor) {
    EXPECT_TRUE(hasLine(textOf({"-c", "bridge", "--digits", "9"}), "winding voltage (open circuit)", "12.3268967 V"));
    EXPECT_TRUE(hasLine(textOf({"-c", "bridge", "--digits", "1"}), "winding voltage (open circuit)", "10 V"));
    EXPECT_TRUE(hasLine(textOf({"-c", "bridge", "--digits", "1"}), "filter capacitance", "6000 µF"));
    for (const char* digits : {"0", "10", "abc", "4.5", "-1", ""}) {
        const CommandRun run =
            runCommand({"design", "-c", "bridge", "-U", "12", "-I", "1", "-k", "SHL", "-p", "5", "--digits", digits});
        EXPECT_EQ(run.status, 2) << digits;
        EXPECT_TRUE(run.output.empty()) << digits;
        const std::string rule =
            *digits ? " " + std::string(digits) + ": must be a whole number from 1 to 9\n" : " : empty value\n";
        EXPECT_EQ(run.errors, "rectifier: --digits" + rule);
    }
}

// JSON and CSV keep the shortest round-trip numbers whatever --digits says.
TEST(TextOutput, MachineFormatsKeepEveryDigit) {
    for (const char* format : {"json", "csv"}) {
        // Two digits would cut the winding voltage to 12, so finding 12.326897 shows that the
        // option was accepted and had no effect on these formats.
        const std::string output = textOf({"-c", "bridge", "-o", format, "--digits", "2"});
        EXPECT_NE(output.find("12.326897"), std::string::npos) << format;
    }
}

}  // namespace
}  // namespace rectifier::cli
