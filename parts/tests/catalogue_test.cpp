// A catalogue's text read into its parts, and each kind of fault refused at its line
// and column with nothing of the text kept.

#include "parts/catalogue.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include "testing/case_name.hpp"

namespace rectifier::parts {
namespace {

TEST(Catalogue, ReadsEveryKindOfPartByItsColumns) {
    const Catalogue catalogue = readCatalogue(
        "\xEF\xBB\xBFpart,name,capacitance,voltage,current,power,no_load_voltage,regulation,ripple_current,life,"
        "surge_current,drop\r\n"
        "capacitor,\"Radial 6800 µF, 25 V\",6800e-6,25,,,,,1.9,5000,,\r\n"
        "\r\n"
        "rectifier,\"KBP2 \"\"bridge\"\"\",,100,2,,,,,,50,1\n"
        " transformer , T20 ,,12,,20,,15,,,,\n"
        "transformer,,,15,1.5,,17.5,,,,,\n");
    ASSERT_EQ(catalogue.capacitors.size(), 1u);
    const CatalogueCapacitor& capacitor = catalogue.capacitors[0];
    EXPECT_EQ(capacitor.name, "Radial 6800 µF, 25 V");
    EXPECT_EQ(capacitor.line, 2);
    EXPECT_EQ(capacitor.capacitance, 6800e-6f);
    EXPECT_EQ(capacitor.rippleCurrent, 1.9f);
    EXPECT_EQ(capacitor.life, 5000);
    ASSERT_EQ(catalogue.rectifiers.size(), 1u);
    EXPECT_EQ(catalogue.rectifiers[0].name, "KBP2 \"bridge\"");
    EXPECT_EQ(catalogue.rectifiers[0].line, 4);
    EXPECT_EQ(catalogue.rectifiers[0].surgeCurrent, 50);
    EXPECT_EQ(catalogue.rectifiers[0].drop, 1);
    ASSERT_EQ(catalogue.transformers.size(), 2u);
    EXPECT_EQ(catalogue.transformers[0].name, "T20");
    EXPECT_EQ(catalogue.transformers[0].power, 20);
    EXPECT_EQ(catalogue.transformers[0].regulation, 15);
    EXPECT_FALSE(catalogue.transformers[0].current);
    EXPECT_EQ(catalogue.transformers[1].current, 1.5f);
    EXPECT_EQ(catalogue.transformers[1].noLoadVoltage, 17.5f);
}

TEST(Catalogue, ColumnsMayComeInAnyOrderAndSome) {
    const Catalogue catalogue =
        readCatalogue("voltage,part,capacitance,ripple_current,esr\n35,capacitor,0.01,2,0.018\n");
    ASSERT_EQ(catalogue.capacitors.size(), 1u);
    EXPECT_EQ(catalogue.capacitors[0].voltage, 35);
    EXPECT_FALSE(catalogue.capacitors[0].life);
    EXPECT_EQ(catalogue.capacitors[0].esr, 0.018f);
    EXPECT_TRUE(readCatalogue("part\n").capacitors.empty());
}

struct FaultCase {
    const char* name;
    const char* text;
    int line;
    int column;
    const char* message;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

const FaultCase faultCases[] = {
    {"Empty", "", 1, 1, "no header line"},
    {"UnknownColumn", "part,capacity\n", 1, 2, "unknown column 'capacity'"},
    {"ColumnTwice", "part,voltage,voltage\n", 1, 3, "column 'voltage' named twice"},
    {"NoPartColumn", "voltage\n", 1, 1, "no column 'part'"},
    {"UnknownPart", "part\nresistor\n", 2, 1, "part 'resistor' is not transformer, capacitor or rectifier"},
    {"ShortRow", "part,voltage,current,surge_current\nrectifier,100\n", 2, 3, "the row ends before column 'current'"},
    {"LongRow", "part,voltage\nrectifier,100,2\n", 2, 3, "more cells than the header's columns"},
    {"NotANumber", "part,capacitance,voltage,ripple_current\ncapacitor,0.01,25V,1\n", 2, 3,
     "voltage '25V' is not a number"},
    {"Negative", "part,capacitance,voltage,ripple_current\ncapacitor,-0.01,25,1\n", 2, 2,
     "capacitance '-0.01' is not greater than 0"},
    {"Infinite", "part,capacitance,voltage,ripple_current\ncapacitor,inf,25,1\n", 2, 2,
     "capacitance 'inf' is not a number"},
    {"MissingCell", "part,capacitance,voltage,ripple_current\ncapacitor,0.01,,1\n", 2, 3, "a capacitor needs voltage"},
    {"MissingColumn", "part,capacitance,voltage\ncapacitor,0.01,25\n", 2, 1, "a capacitor needs ripple_current"},
    {"ForeignCell", "part,voltage,current,surge_current,capacitance\nrectifier,100,2,50,0.01\n", 2, 5,
     "a rectifier has no capacitance"},
    {"CurrentAndPower", "part,voltage,current,power,regulation\ntransformer,12,1,12,10\n", 2, 4,
     "a transformer takes current or power, not both"},
    {"NeitherLoadVoltage", "part,voltage,current\ntransformer,12,1\n", 2, 1,
     "a transformer needs no_load_voltage or regulation"},
    {"NoLoadBelowFullLoad", "part,voltage,current,no_load_voltage\ntransformer,12,1,11\n", 2, 4,
     "no_load_voltage is below the full-load voltage"},
    {"UnclosedQuote", "part,name\ncapacitor,\"Radial\n", 2, 2, "a quoted cell is not closed"},
    {"TextAfterQuote", "part,name\ncapacitor,\"Radial\" x\n", 2, 2, "text after a quoted cell"},
    {"QuoteInPlainCell", "part,name\ncapacitor,Ra\"dial\n", 2, 2, "a quote inside a plain cell"},
    {"ControlCharacter", "part,name\ncapacitor,\"\x1b[2J\"\n", 2, 2, "a control character"},
    {"EsrAboveTheBenchs", "part,capacitance,voltage,ripple_current,esr\ncapacitor,0.01,25,1,101\n", 2, 5,
     "esr above 100 ohm"},
    {"EsrOfARectifier", "part,voltage,current,surge_current,esr\nrectifier,100,2,50,0.1\n", 2, 5,
     "a rectifier has no esr"},
    {"FaultAfterGoodRows", "part,voltage,current,surge_current\nrectifier,100,2,50\nrectifier,100,x,50\n", 3, 3,
     "current 'x' is not a number"},
};

class CatalogueFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(CatalogueFault, IsRefusedAtItsLineAndColumn) {
    const FaultCase& c = GetParam();
    try {
        readCatalogue(c.text);
        FAIL() << "read";
    } catch (const CatalogueError& error) {
        EXPECT_EQ(error.line(), c.line);
        EXPECT_EQ(error.column(), c.column);
        EXPECT_STREQ(error.what(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, CatalogueFault, ::testing::ValuesIn(faultCases), test_support::CaseName{});

}  // namespace
}  // namespace rectifier::parts
