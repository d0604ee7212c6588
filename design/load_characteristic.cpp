#include "design/load_characteristic.hpp"

#include <string_view>

#include "console/code_page_866.hpp"
#include "design/dialogue.hpp"
#include "design/layout.hpp"
#include "design/solver_tree.hpp"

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

}  // namespace

Single peakVoltageOf(const CircuitCoefficients& coefficients, const DesignResult& result) {
    return assign(squareRoot(2) * result.windingVoltage / coefficients.voltageCoeff);
}

Single inHundredths(Single voltage) { return assign(integerPart(Extended{voltage} * 100) / 100); }

bool isPermittedCurrent(Single current, Single ratedCurrent) {
    const Extended lowerBound = checked(Extended{Single{0.1f}} * ratedCurrent);
    const Extended upperBound = checked(Extended{Single{1.5f}} * ratedCurrent);
    if (current < 0 || current > upperBound) return false;
    return !(current > 0 && current < lowerBound);
}

std::optional<LoadPoint> loadPointAt(Single current, Single peakVoltage, const DesignInput& input,
                                     const CircuitCoefficients& coefficients, const DesignResult& result, LoadPointCache& cache) {
    LoadPoint point{.current = current};
    if (current != 0) {
        point.paramA = assign(piValue / (Extended{input.outputVoltage} * coefficients.pulseCount) * current *
                              result.totalResistance);
        const auto angle = cache.solver.solve(point.paramA);
        if (!angle) return std::nullopt;
        point.cutoffAngle = *angle;
    }
    point.voltage = assign(cache.cosines.cosineOf(point.cutoffAngle) * peakVoltage);
    return point;
}

void runLoadCharacteristic(TextConsole& console, const DesignInput& input,
                           const CircuitCoefficients& coefficients, const DesignResult& result) {
    printOpening(console);
    LoadPointCache cache;
    for (;;) {
        const Single current = readCurrent(console);
        if (current == endOfCharacteristic) return;
        if (!isPermittedCurrent(current, input.loadCurrent)) {
            rejectInput(console);
            continue;
        }
        const Single peakVoltage = peakVoltageOf(coefficients, result);
        const auto point = loadPointAt(current, peakVoltage, input, coefficients, result, cache);
        printRowStart(console, current);
        if (!point) {
            console.printText("УГОЛ ОТСЕЧКИ НЕ НАЙДЕН"_cp866, EndLine);
            continue;
        }
        console.printSingle(inHundredths(point->voltage), EndLine);
    }
}

std::optional<LoadPoint> loadPointAt(Single current, Single peakVoltage, const DesignInput& input,
                                     const CircuitCoefficients& coefficients, const DesignResult& result) {
    LoadPointCache cache;
    return loadPointAt(current, peakVoltage, input, coefficients, result, cache);
}

}  // namespace rectifier
