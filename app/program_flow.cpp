#include "app/program_flow.hpp"

#include "console/code_page_866.hpp"
#include "design/computation.hpp"
#include "design/cutoff_solver.hpp"
#include "design/dialogue.hpp"
#include "design/load_characteristic.hpp"
#include "design/report.hpp"

namespace rectifier {

namespace {

void printTitle(TextConsole& console) {
    console.printText("                 ПРОГРАММА РАСЧЕТА ВЫПРЯМИТЕЛЯ."_cp866, PrintSeparator::EndLine);
    console.printText("                   ВВЕДИТЕ ИСХОДНЫЕ ДАННЫЕ :"_cp866, PrintSeparator::EndLine);
}

// One empty line, then the closing message in the second print zone.
void printClosing(TextConsole& console) {
    console.printText("", PrintSeparator::EndLine);
    console.printText("", PrintSeparator::Comma);
    console.printText("Р А Б О Т А   З А К О Н Ч Е Н А."_cp866, PrintSeparator::EndLine);
}

// The computation, its report and, when a cut-off angle exists, the load
// characteristic; without an angle the report says so and nothing is tabulated. The
// design and its rows share one solver: the program's is the fast one, which reads the
// fault flags once a row.
void designAndTabulate(TextConsole& console, const DesignAnswers& answers, CutoffSolver& solver) {
    const auto result = computeDesign(answers.input, answers.coefficients, {}, solver);
    if (!result) {
        printNoAngleReport(console);
        return;
    }
    printDesignReport(console, answers.input, *result);
    runLoadCharacteristic(console, answers.input, answers.coefficients, *result, solver);
}

}  // namespace

void runProgram(TextConsole& console, CutoffSolver& solver) {
    console.clearScreen();
    printTitle(console);
    const DesignAnswers answers = runDesignDialogue(console);
    designAndTabulate(console, answers, solver);
    printClosing(console);
    console.stopProgram();
}

}  // namespace rectifier
