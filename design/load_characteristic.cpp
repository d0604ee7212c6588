#include "design/load_characteristic.hpp"

#include <optional>

#include "console/code_page_866.hpp"
#include "design/dialogue.hpp"
#include "design/layout.hpp"

namespace rectifier {

namespace {

using enum PrintSeparator;

constexpr Single endOfCharacteristic = 999;
constexpr std::int16_t downwardArrow = 25;

// The tab item, always followed by the empty text with Semicolon.
void tabToColumn(TextConsole& console, std::int16_t column) {
    console.tabTo(column);
    console.printText("", Semicolon);
}

// The explanation of the phase and the header of the table.
void printOpening(TextConsole& console) {
    console.printText("", EndLine);
    console.printText("", EndLine);
    printZoneTwoLine(console, "ДЛЯ РАСЧЕТА НАГРУЗОЧНОЙ ХАРАКТЕРИСТИКИ"_cp866);
    printZoneTwoLine(console, "(XX & ОТ 0,1 ДО 1,5 I НОМ.) ВВЕДИТЕ "_cp866);
    printZoneTwoLine(console, "ЗНАЧЕНИЕ ТОКА. РАСЧЕТ ПРЕКРАЩАЕТСЯ "_cp866);
    console.printText("", EndLine);
    tabToColumn(console, 24);
    console.printText(" ПРИ ВВОДЕ '999'."_cp866, EndLine);
    console.printText("", EndLine);
    console.printText("", EndLine);
    printZoneTwoLine(console, "ТОК НАГРУЗКИ ,A :     НАПРЯЖЕНИЕ ,V :"_cp866);
}

// The input line: "? " in columns 18 and 19, the reply from column 20.
Single readCurrent(TextConsole& console) {
    tabToColumn(console, 17);
    console.printText(" ", Semicolon);
    return console.inputNumber("");
}

// The row start: the arrow in column 1, the current from column 19, then the tab
// to column 39 where the voltage (or the note that replaces it) stands.
void printRowStart(TextConsole& console, Single current) {
    console.printText(TextConsole::charText(downwardArrow), Semicolon);
    tabToColumn(console, 19);
    console.printSingle(current, Semicolon);
    tabToColumn(console, 39);
}

// The voltage shown for a typed current; nothing when its point has no cut-off angle.
// The no-load voltage is the same for every row: computed for the first permitted
// one and kept.
std::optional<Single> shownVoltageAt(Single current, const DesignInput& input,
                                     const CircuitCoefficients& coefficients, const DesignResult& result,
                                     std::optional<Single>& peakVoltage, CutoffSolver& solver) {
    if (!peakVoltage) peakVoltage = peakVoltageOf(coefficients, result);
    const std::optional<LoadPoint> point = loadPointAt(current, *peakVoltage, input, coefficients, result, solver);
    if (!point) return std::nullopt;
    return inHundredths(point->voltage);
}

}  // namespace

void runLoadCharacteristic(TextConsole& console, const DesignInput& input, const CircuitCoefficients& coefficients,
                           const DesignResult& result, CutoffSolver& solver) {
    printOpening(console);
    std::optional<Single> peakVoltage;
    for (;;) {
        const Single current = readCurrent(console);
        if (current == endOfCharacteristic) return;
        if (!isPermittedCurrent(current, input.loadCurrent)) {
            rejectInput(console);
            continue;
        }
        const std::optional<Single> voltage =
            shownVoltageAt(current, input, coefficients, result, peakVoltage, solver);
        printRowStart(console, current);
        if (!voltage) {
            console.printText("УГОЛ ОТСЕЧКИ НЕ НАЙДЕН"_cp866, EndLine);
            continue;
        }
        console.printSingle(*voltage, EndLine);
    }
}

}  // namespace rectifier
