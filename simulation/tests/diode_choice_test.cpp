// The bench's diode as --diode names it: the built-in set, the default class by current,
// and the parameter list with SPICE's suffixes, each bad list refused in a line that
// names the parameter.

#include "simulation/diode_choice.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace rectifier {
namespace {

TEST(DiodeChoice, TheDefaultIsTheSmallestSiliconClassThatCarriesTheCurrent) {
    const struct {
        double current;
        const char* name;
    } cases[] = {{0.1, "si-1a"}, {1, "si-1a"},         {1.01, "si-3a"},
                 {5.9, "si-6a"}, {12.5, "bridge-25a"}, {40, "bridge-25a"}};
    for (const auto& c : cases) EXPECT_EQ(defaultDiodeFor(c.current).name, c.name) << c.current;
}

// Every built-in model reads back by its name, and its forward drop at the rated current
// is that of its kind: 0.85 to 1.1 V for silicon, 0.3 to 0.55 V for Schottky.
TEST(DiodeChoice, EveryBuiltInModelByNameWithTheDropOfItsKind) {
    for (const CatalogueDiode& diode : diodeCatalogue()) {
        const DiodeChoiceReading reading = readDiodeChoice(diode.name);
        ASSERT_TRUE(reading.choice) << reading.error;
        EXPECT_EQ(reading.choice->kind, DiodeChoice::Kind::Catalogue);
        EXPECT_EQ(reading.choice->name, diode.name);
        const double drop = forwardVoltage(diode.model, diode.ratedCurrent);
        const bool schottky = diode.name.starts_with("schottky");
        EXPECT_GE(drop, schottky ? 0.3 : 0.85) << diode.name;
        EXPECT_LE(drop, schottky ? 0.55 : 1.1) << diode.name;
    }
    EXPECT_EQ(readDiodeChoice("fitted").choice->kind, DiodeChoice::Kind::Fitted);
}

TEST(DiodeChoice, AParameterListWithSpiceSuffixesAndUnits) {
    const DiodeChoiceReading reading = readDiodeChoice("is=7.03nA, N = 1.81  RS=34mOhm CJO=1.5e-11 TT=2u BV=1KV");
    ASSERT_TRUE(reading.choice) << reading.error;
    const DiodeModel& model = reading.choice->model;
    EXPECT_EQ(reading.choice->kind, DiodeChoice::Kind::Listed);
    EXPECT_DOUBLE_EQ(model.saturationCurrent, 7.03e-9);
    EXPECT_DOUBLE_EQ(model.emissionCoefficient, 1.81);
    EXPECT_DOUBLE_EQ(model.seriesResistance, 0.034);
    EXPECT_DOUBLE_EQ(model[DiodeExtra::CJO].value(), 1.5e-11);
    EXPECT_DOUBLE_EQ(model[DiodeExtra::TT].value(), 2e-6);
    EXPECT_DOUBLE_EQ(model[DiodeExtra::BV].value(), 1000);
    EXPECT_FALSE(model[DiodeExtra::M]);
    EXPECT_EQ(modelParameters(model), "IS=7.03e-09 N=1.81 RS=0.034 CJO=1.5e-11 BV=1000 TT=2e-06");
    // MEG is mega, M milli, whatever the case.
    EXPECT_DOUBLE_EQ(readDiodeChoice("IS=1p N=1 RS=0 BV=0.01meg").choice->model[DiodeExtra::BV].value(), 1e4);
}

TEST(DiodeChoice, ABadListOrNameIsRefusedNamingTheParameter) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"IS=7n N=1.8", "RS is missing (IS, N and RS are required)"},
        {"IS=7n N=1.8 RS=0.03 XTI=3", "unknown parameter XTI (the model takes IS N RS CJO M VJ BV IBV TT)"},
        {"IS=7n N=1.8 RS=0.03 N=2", "N is given twice"},
        {"IS=abc N=1.8 RS=0.03", "IS=abc is not a number"},
        {"IS=7n N=1.8 RS=0.O3", "RS=0.O3 is not a number"},
        {"IS=7n N=1.8 RS=", "RS= is not a number"},
        {"IS=7n N=9 RS=0.03", "N=9 is outside 0.5 to 4"},
        {"IS=1 N=1.8 RS=0.03", "IS=1 is outside 1e-18 to 0.01 A"},
        {"IS=7n N=1.8 RS=-1", "RS=-1 is outside 0 to 100 ohm"},
        {"IS=7n N=1.8 RS=0.03 M=1", "M=1 is outside 0.1 to 0.9"},
        {"IS=7n N=1.8 RS=inf", "RS=inf is not a number"},
        {"IS=7n N=1.8 RS=1e400", "RS=1e400 is not a number"},
        {"IS=7n N=1.8 RS=1e300T", "RS=1e300T is not a number"},
        {"IS=7n N=1.8 RS=1e-9T", "RS=1e-9T is outside 0 to 100 ohm"},
        {"IS=0e-99999999999999999999m N=1.8 RS=0", "IS=0e-99999999999999999999m is outside 1e-18 to 0.01 A"},
        {"IS=7n 1.8 RS=0.03", "'1.8' is not NAME=VALUE"},
        {"=7n", "'=7n' is not NAME=VALUE"},
        {"si-2a",
         "unknown model 'si-2a' (fitted, si-1a, si-3a, si-6a, bridge-25a, fast-1a, schottky-1a, "
         "schottky-3a, or parameters as 'IS=7.03n N=1.81 RS=0.034')"},
        {"IS=7n N=1.8 RS=\x1b[2J", "RS=?[2J is not a number"},
    };
    for (const auto& c : cases) {
        const DiodeChoiceReading reading = readDiodeChoice(c.text);
        EXPECT_FALSE(reading.choice) << c.text;
        EXPECT_EQ(reading.error, c.error) << c.text;
    }
}

}  // namespace
}  // namespace rectifier
