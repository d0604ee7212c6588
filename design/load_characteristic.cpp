#include "design/load_characteristic.hpp"

#include <string_view>

#include "arith/step_checks.hpp"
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

// The formulas of a row, over the checks they are run with (arith/step_checks.hpp).

template <typename Checks>
Single peakVoltageWith(const CircuitCoefficients& coefficients, const DesignResult& result, Checks& checks) {
    return checks.assign(squareRoot(2) * result.windingVoltage / coefficients.voltageCoeff);
}

template <typename Checks>
Single inHundredthsWith(Single voltage, Checks& checks) {
    return checks.assign(integerPart(Extended{voltage} * 100) / 100);
}

template <typename Checks>
bool isPermittedCurrentWith(Single current, Single ratedCurrent, Checks& checks) {
    const Extended lowerBound = checks.checked(Extended{Single{0.1f}} * ratedCurrent);
    const Extended upperBound = checks.checked(Extended{Single{1.5f}} * ratedCurrent);
    if (current < 0 || current > upperBound) return false;
    return !(current > 0 && current < lowerBound);
}

// Where the solver may raise faults of its own, they must come after the step's
// earlier ones: the checks are settled before it.
template <typename Checks>
std::optional<LoadPoint> loadPointWith(Single current, Single peakVoltage, const DesignInput& input,
                                       const CircuitCoefficients& coefficients, const DesignResult& result,
                                       LoadPointCache& cache, Checks& checks) {
    LoadPoint point{.current = current};
    if (current != 0) {
        point.paramA = checks.assign(piValue / (Extended{input.outputVoltage} * coefficients.pulseCount) * current *
                                     result.totalResistance);
        if (!SolverTree::solvesWithoutFault(point.paramA)) checks.settle();
        const auto angle = cache.solver.solve(point.paramA);
        if (!angle) return std::nullopt;
        point.cutoffAngle = *angle;
    }
    point.voltage = checks.assign(cache.cosines.cosineOf(point.cutoffAngle) * peakVoltage);
    return point;
}

// What the characteristic does with a typed current: refuse it, tell that its point
// has no cut-off angle, or show the point's voltage. (Eight bytes, which a step
// returns in a register.)
enum class RowOutcome : unsigned char { Refused, NoAngle, Shown };
struct RowValues {
    RowOutcome outcome = RowOutcome::Refused;
    Single shownVoltage = 0;  // the point's voltage cut to hundredths
};

// One row's computation, a step of its own. The no-load voltage is the same for every
// row: computed, with every check, for the first permitted one and kept.
template <typename Checks>
RowValues rowValuesWith(Single current, const DesignInput& input, const CircuitCoefficients& coefficients,
                        const DesignResult& result, std::optional<Single>& peakVoltage, LoadPointCache& cache,
                        Checks& checks) {
    if (!isPermittedCurrentWith(current, input.loadCurrent, checks)) return RowValues{.outcome = RowOutcome::Refused};
    if (!peakVoltage) {
        checks.settle();
        peakVoltage = peakVoltageOf(coefficients, result);
    }
    const std::optional<LoadPoint> point =
        loadPointWith(current, *peakVoltage, input, coefficients, result, cache, checks);
    if (!point) return RowValues{.outcome = RowOutcome::NoAngle};
    return RowValues{.outcome = RowOutcome::Shown, .shownVoltage = inHundredthsWith(point->voltage, checks)};
}

}  // namespace

Single peakVoltageOf(const CircuitCoefficients& coefficients, const DesignResult& result) {
    CheckEveryPoint checks;
    return peakVoltageWith(coefficients, result, checks);
}

Single inHundredths(Single voltage) {
    CheckEveryPoint checks;
    return inHundredthsWith(voltage, checks);
}

bool isPermittedCurrent(Single current, Single ratedCurrent) {
    CheckEveryPoint checks;
    return isPermittedCurrentWith(current, ratedCurrent, checks);
}

std::optional<LoadPoint> loadPointAt(Single current, Single peakVoltage, const DesignInput& input,
                                     const CircuitCoefficients& coefficients, const DesignResult& result,
                                     LoadPointCache& cache) {
    CheckEveryPoint checks;
    return loadPointWith(current, peakVoltage, input, coefficients, result, cache, checks);
}

std::optional<LoadPoint> loadPointAt(Single current, Single peakVoltage, const DesignInput& input,
                                     const CircuitCoefficients& coefficients, const DesignResult& result) {
    LoadPointCache cache;
    return loadPointAt(current, peakVoltage, input, coefficients, result, cache);
}

void runLoadCharacteristic(TextConsole& console, const DesignInput& input,
                           const CircuitCoefficients& coefficients, const DesignResult& result) {
    printOpening(console);
    LoadPointCache cache;
    std::optional<Single> peakVoltage;
    for (;;) {
        const Single current = readCurrent(console);
        if (current == endOfCharacteristic) return;
        const RowValues row = runCheckedStep([&](auto& checks) {
            return rowValuesWith(current, input, coefficients, result, peakVoltage, cache, checks);
        });
        if (row.outcome == RowOutcome::Refused) {
            rejectInput(console);
            continue;
        }
        printRowStart(console, current);
        if (row.outcome == RowOutcome::NoAngle) {
            console.printText("УГОЛ ОТСЕЧКИ НЕ НАЙДЕН"_cp866, EndLine);
            continue;
        }
        console.printSingle(row.shownVoltage, EndLine);
    }
}

}  // namespace rectifier
