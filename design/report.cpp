#include "design/report.hpp"

#include <string_view>

#include "console/code_page_866.hpp"
#include "design/layout.hpp"

namespace rectifier {

namespace {

using enum PrintSeparator;

// The heading and the empty line that begin every report, on a cleared screen.
void printHeading(TextConsole& console) {
    console.clearScreen();
    console.printText("РЕЗУЛЬТАТЫ РАСЧЕТА :"_cp866, EndLine);
    console.printText("", EndLine);
}

// A label in the second print zone, the value from the fourth, then its unit.
void printValueLine(TextConsole& console, std::string_view label, Single value, std::string_view unit) {
    toZoneTwo(console);
    // The labels passed here are 18 or 19 characters long, so from column 15 they reach into the
    // third zone and the comma moves on to the fourth. A label shorter than 14 would leave its
    // value in the third.
    console.printText(label, Comma);
    console.printSingle(value, Semicolon);
    console.printText(unit, EndLine);
}

// The winding voltage, with the circuit's prefix between label and value.
void printWindingVoltage(TextConsole& console, RectifierKind kind, Single voltage) {
    toZoneTwo(console);
    console.printText("НАПРЯЖЕНИЕ ОБМОТКИ"_cp866, Comma);
    console.printText(windingPrefix(kind), Semicolon);
    console.printSingle(voltage, Semicolon);
    console.printText(" В."_cp866, EndLine);
}

}  // namespace

std::string_view windingPrefix(RectifierKind kind) {
    return kind == RectifierKind::FullWaveCenterTap ? " 2 ПO "_cp866 : " ";
}

// A current of 1.5289924 becomes 1528.99, is cut to 1528 and gives 1.528. The product is formed in
// Extended, so no rounding to Single comes before the cut.
Single inThousandths(Single value) { return checkedSingle(integerPart(Extended{1000} * value) / 1000); }

Single inTenthsOfMicrofarad(Single farads) { return checkedSingle(integerPart(Extended{farads} * 10000000) / 10); }

void printDesignReport(TextConsole& console, const DesignInput& input, const DesignResult& result) {
    const std::string_view amperes = " A.";  // Latin A
    printHeading(console);
    printWindingVoltage(console, input.kind, result.windingVoltage);
    printValueLine(console, "ТОК ОБМОТКИ        "_cp866, inThousandths(result.windingCurrent), amperes);
    printZoneTwoLine(console, "ТОК ВЕНТИЛЯ :"_cp866);
    printValueLine(console, "МАКСИМАЛЬНЫЙ       "_cp866, inThousandths(result.diodePeakCurrent), amperes);
    printValueLine(console, "СРЕДНИЙ           "_cp866, inThousandths(result.diodeAverageCurrent), amperes);
    printValueLine(console, "ЭФФЕКТИВНЫЙ       "_cp866, inThousandths(result.diodeRmsCurrent), amperes);
    console.printText("", EndLine);
    printZoneTwoLine(console, "ЕМКОСТЬ КОНДЕНСАТОРА"_cp866);
    printValueLine(console, "ФИЛЬТРА           "_cp866, inTenthsOfMicrofarad(result.filterCapacitance), " мкФ."_cp866);
}

void printNoAngleReport(TextConsole& console) {
    printHeading(console);
    printZoneTwoLine(console, "УГОЛ ОТСЕЧКИ НЕ НАЙДЕН"_cp866);
    printZoneTwoLine(console, "РАСЧЕТ НЕВОЗМОЖЕН"_cp866);
}

}  // namespace rectifier
