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
    // The sentence's last words on a line of their own, from column 24 rather than
    // zone two's column 15: under the middle of the lines above, as the dialogue's
    // screen has them and the golden transcripts hold them.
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

// What a typed current gives: refused, no cut-off angle (no voltage), or the voltage
// shown. The no-load voltage is the same for every row: computed for the first
// permitted one and kept.
enum class RowOutcome : unsigned char { Refused, NoAngle, Shown };

// The formulas of one typed row, run once or twice by the solver (CutoffSolver::compute).
// What they find is kept in plain members, read one at a time: a record of optionals
// returned through the run was copied whole right after its parts were stored, which
// the processor cannot forward and took a tenth of a row.
class RowFormulas final : public FormulaRun {
public:
    // `keptPeak`: the no-load voltage kept from the rows before, or nothing.
    RowFormulas(Single current, std::optional<Single> keptPeak, const DesignInput& input,
                const CircuitCoefficients& coefficients, const DesignResult& result, CutoffSolver& solver)
        : current_(current),
          keptPeak_(keptPeak),
          input_(input),
          coefficients_(coefficients),
          result_(result),
          solver_(solver) {}

    void operator()(CheckAtEveryAssignment check) override { run(check); }
    void operator()(CheckValuesOnly check) override { run(check); }

    RowOutcome outcome = RowOutcome::Refused;
    Single voltage = 0;
    std::optional<Single> peakVoltage;  // as kept after this row

private:
    template <typename Check>
    void run(Check) {
        // Each run starts from what the rows before kept: a second one computes again
        // what the first did.
        outcome = RowOutcome::Refused;
        peakVoltage = keptPeak_;
        if (!isPermittedCurrentWith<Check>(current_, input_.loadCurrent)) return;
        if (!peakVoltage) peakVoltage = peakVoltageWith<Check>(coefficients_, result_);
        const std::optional<LoadPoint> point =
            loadPointWith<Check>(current_, *peakVoltage, input_, coefficients_, result_, solver_);
        outcome = RowOutcome::NoAngle;
        if (!point) return;
        // The cut of a voltage assigned (finite) raises no fault, whichever the check.
        voltage = solver_.hundredthsOf(point->voltage);
        outcome = RowOutcome::Shown;
    }

    Single current_;
    std::optional<Single> keptPeak_;
    const DesignInput& input_;
    const CircuitCoefficients& coefficients_;
    const DesignResult& result_;
    CutoffSolver& solver_;
};

}  // namespace

void runLoadCharacteristic(TextConsole& console, const DesignInput& input, const CircuitCoefficients& coefficients,
                           const DesignResult& result, CutoffSolver& solver) {
    printOpening(console);
    std::optional<Single> peakVoltage;
    for (;;) {
        const Single current = readCurrent(console);
        if (current == endOfCharacteristic) return;
        // The reply's conversion leaves no fault flag up: a row is one run of formulas.
        RowFormulas row(current, peakVoltage, input, coefficients, result, solver);
        solver.compute(row);
        peakVoltage = row.peakVoltage;
        if (row.outcome == RowOutcome::Refused) {
            rejectInput(console);
            continue;
        }
        printRowStart(console, current);
        if (row.outcome == RowOutcome::NoAngle) {
            console.printText("УГОЛ ОТСЕЧКИ НЕ НАЙДЕН"_cp866, EndLine);
            continue;
        }
        console.printSingle(row.voltage, EndLine);
    }
}

}  // namespace rectifier
