#include "design/report.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "console/code_page_866.hpp"
#include "testing/fake_console.hpp"
#include "testing/single_bits.hpp"

namespace rectifier {
namespace {

using test_support::FakeConsole;

using test_support::bitsOf;

// The bridge design for 12 V, 1 A, core ШЛ, 5 %, as computed.
DesignResult bridgeDesign() {
    // Only the fields that the report prints are set; the others stay zero.
    DesignResult result{};
    result.windingVoltage = 12.3268967f;
    result.windingCurrent = 1.52899241f;
    result.diodePeakCurrent = 2.936234f;
    result.diodeAverageCurrent = 0.5f;
    result.diodeRmsCurrent = 1.0811609f;
    result.filterCapacitance = 0.00631944416f;
    return result;
}

// The same inputs with the centre-tap circuit.
DesignResult centreTapDesign() {
    DesignResult result{};
    result.windingVoltage = 12.1060982f;
    result.windingCurrent = 1.09281898f;
    result.diodePeakCurrent = 2.99928212f;
    result.diodeAverageCurrent = 0.5f;
    result.diodeRmsCurrent = 1.09281898f;
    result.filterCapacitance = 0.00627314812f;
    return result;
}

// Sets nothing but the circuit kind, on which the winding prefix depends; the expected rows use no
// other input.
DesignInput inputFor(RectifierKind kind) {
    DesignInput input{};
    input.kind = kind;
    return input;
}

std::string blanks(std::size_t count) { return std::string(count, ' '); }
// The bytes of a code page 866 text as a string (built at run time: clang 14 cannot
// evaluate the string constructor on such a literal inside a function).
std::string cp(std::string_view text) { return std::string(text); }

// A label from column 15 and a value item from column 43.
std::string valueRow(std::string_view label, std::string_view rest) {
    // Code page 866 has one byte per character, so the string's size is also its column count.
    // Blanks at the end of a label merge into the padding. A label may have at most 28 characters:
    // beyond that 42 - row.size() wraps around and the string constructor throws.
    std::string row = blanks(14) + cp(label);
    return row + blanks(42 - row.size()) + cp(rest);
}

TEST(DesignReport, BridgeLabelsStartInColumn15AndValuesInColumn43) {
    FakeConsole<TextConsole> screen(ConsoleMode::InputRedirected);
    // Text already on the screen: the title can stand alone in row 1 only if the report clears the
    // screen first.
    screen.console.printText("left over from the dialogue", PrintSeparator::EndLine);
    printDesignReport(screen.console, inputFor(RectifierKind::Bridge), bridgeDesign());
    EXPECT_EQ(screen.row(1), cp("РЕЗУЛЬТАТЫ РАСЧЕТА :"_cp866));
    EXPECT_EQ(screen.row(2), "");
    // Of the two leading blanks one is the bridge's winding prefix and one belongs to the number.
    // The voltage is rounded, 12.3268967 to 12.3269, whereas the currents below are cut.
    EXPECT_EQ(screen.row(3), valueRow("НАПРЯЖЕНИЕ ОБМОТКИ"_cp866, cp("  12.3269  ") + cp("В."_cp866)));
    EXPECT_EQ(screen.row(4), valueRow("ТОК ОБМОТКИ        "_cp866, " 1.528  A."));
    EXPECT_EQ(screen.row(5), blanks(14) + cp("ТОК ВЕНТИЛЯ :"_cp866));
    EXPECT_EQ(screen.row(6), valueRow("МАКСИМАЛЬНЫЙ       "_cp866, " 2.936  A."));
    // A value below one is printed without a zero before the point.
    EXPECT_EQ(screen.row(7), valueRow("СРЕДНИЙ           "_cp866, " .5  A."));
    EXPECT_EQ(screen.row(8), valueRow("ЭФФЕКТИВНЫЙ       "_cp866, " 1.081  A."));
    EXPECT_EQ(screen.row(9), "");
    EXPECT_EQ(screen.row(10), blanks(14) + cp("ЕМКОСТЬ КОНДЕНСАТОРА"_cp866));
    EXPECT_EQ(screen.row(11), valueRow("ФИЛЬТРА           "_cp866, cp(" 6319.4  ") + cp("мкФ."_cp866)));
    // The report ends its last line, leaving the cursor at the start of the next row.
    EXPECT_EQ(screen.screen().position(), (PrintPosition{12, 1}));
}

TEST(DesignReport, CentreTapPrefixStandsInColumns43To48) {
    FakeConsole<TextConsole> screen(ConsoleMode::InputRedirected);
    printDesignReport(screen.console, inputFor(RectifierKind::FullWaveCenterTap), centreTapDesign());
    const std::string row = screen.screen().grid().rowText(3);
    // substr counts from 0, so offset 42 is column 43. The six characters of the prefix move the
    // number to column 49.
    EXPECT_EQ(row.substr(42, 6), " 2 \x8FO ");
    EXPECT_EQ(row.substr(48, 12), " 12.1061  " + cp("В."_cp866));
    // The prefix belongs to the voltage alone; the current keeps its usual column.
    EXPECT_EQ(screen.row(4), valueRow("ТОК ОБМОТКИ        "_cp866, " 1.092  A."));
}

// This report takes neither input nor result, since without an angle there are no figures to show.
TEST(DesignReport, WithoutAngleTheReportSaysSo) {
    FakeConsole<TextConsole> screen(ConsoleMode::InputRedirected);
    printNoAngleReport(screen.console);
    EXPECT_EQ(screen.row(1), cp("РЕЗУЛЬТАТЫ РАСЧЕТА :"_cp866));
    EXPECT_EQ(screen.row(2), "");
    EXPECT_EQ(screen.row(3), blanks(14) + cp("УГОЛ ОТСЕЧКИ НЕ НАЙДЕН"_cp866));
    EXPECT_EQ(screen.row(4), blanks(14) + cp("РАСЧЕТ НЕВОЗМОЖЕН"_cp866));
    EXPECT_EQ(screen.screen().position(), (PrintPosition{5, 1}));
}

struct CutCase {
    Single value;
    Single shown;
};

TEST(DesignReport, CurrentsAreCutToThousandthsNeverRoundedUp) {
    const CutCase cases[] = {{2.936234f, 2.936f},  {1.52899241f, 1.528f}, {0.0009f, 0}, {2, 2},
                             {1.9999999f, 1.999f}, {0.5f, 0.5f}};
    for (const auto& c : cases) EXPECT_EQ(bitsOf(inThousandths(c.value)), bitsOf(c.shown)) << c.value;
}

// Farads are scaled by a million before the cut: 0.02087963 F is 20879.63 µF and shows as 20879.6,
// while 0.00999 µF is below a tenth and shows as 0.
TEST(DesignReport, CapacitanceIsShownInMicrofaradsCutToTenths) {
    const CutCase cases[] = {{0.00631944416f, 6319.4f}, {0.00000000999f, 0}, {0.02087963f, 20879.6f}};
    for (const auto& c : cases) EXPECT_EQ(bitsOf(inTenthsOfMicrofarad(c.value)), bitsOf(c.shown)) << c.value;
}

// The other circuits still get one blank, so the winding voltage has a prefix in either case.
TEST(DesignReport, WindingPrefixIsSixCharactersOnlyForTheCentreTap) {
    EXPECT_EQ(windingPrefix(RectifierKind::FullWaveCenterTap), "\x20\x32\x20\x8F\x4F\x20");
    for (const auto kind : {RectifierKind::HalfWave, RectifierKind::Bridge, RectifierKind::Doubler}) {
        EXPECT_EQ(windingPrefix(kind), " ");
    }
}

}  // namespace
}  // namespace rectifier
