#include "design/dialogue.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "console/code_page_866.hpp"
#include "design/answer_rules.hpp"
#include "design/coefficients.hpp"
#include "design/layout.hpp"

namespace rectifier {

namespace {

using enum PrintSeparator;

// An empty line, the heading and the four menu lines of the circuit question.
void printCircuitMenu(TextConsole& console) {
    console.printText("", EndLine);
    printZoneTwoLine(console, "ТИП ВЫПРЯМИТЕЛЯ :"_cp866);
    printZoneTwoLine(console, "ОДНОПОЛУПЕРИОДНЫЙ  -'1'     "_cp866);
    printZoneTwoLine(console, "ДВУХПОЛУПЕРИОДНЫЙ  -'2'     "_cp866);
    printZoneTwoLine(console, "МОСТОВОЙ           -'3'     "_cp866);
    printZoneTwoLine(console, "С УДВОЕНИЕМ        -'4'     "_cp866);
}

// Question 1: the menu until a code of 1 to 4 is typed.
RectifierKind askCircuit(TextConsole& console) {
    for (;;) {
        printCircuitMenu(console);
        if (const auto kind = circuitOfMenuCode(console.inputNumber(""))) return *kind;
        rejectInput(console);
    }
}

// A question on one line: the prompt in the second print zone, the "? " directly
// after it; asked again until `accepted` holds for the number.
template <typename Test>
Single askNumber(TextConsole& console, std::string_view prompt, Test accepted) {
    for (;;) {
        toZoneTwo(console);
        console.printText(prompt, Semicolon);
        const Single number = console.inputNumber("");
        if (accepted(number)) return number;
        rejectInput(console);
    }
}

// Question 4: the heading and the prompt until a known core type is typed.
Single askCoreFactor(TextConsole& console) {
    for (;;) {
        printZoneTwoLine(console, "ТИП СЕРДЕЧНИКА :"_cp866);
        toZoneTwo(console);
        console.printText("ШЛ, ОЛ ИЛИ ПЛ               "_cp866, Semicolon);
        if (const auto factor = coreFactorOf(console.inputText(""))) return *factor;
        rejectInput(console);
    }
}

}  // namespace

DesignAnswers runDesignDialogue(TextConsole& console) {
    DesignAnswers answers{};
    const RectifierKind kind = askCircuit(console);
    answers.input.kind = kind;
    answers.coefficients = selectCircuitCoefficients(kind);
    answers.input.outputVoltage = askNumber(console, "ВЫПРЯМЛЕННОЕ НАПРЯЖЕНИЕ, V "_cp866, isPositive);
    answers.input.loadCurrent = askNumber(console, "ТОК НАГРУЗКИ, A            "_cp866, isPositive);
    answers.input.coreFactor = askCoreFactor(console);
    const Single percent = askNumber(console, "КОЭФФИЦИЕНТ ПУЛЬСАЦИЙ, %   "_cp866, isAtLeastOnePercent);
    answers.input.rippleFraction = rippleFractionOf(percent);
    return answers;
}

void rejectInput(TextConsole& console) { printZoneTwoLine(console, "НЕЛЬЗЯ   !!!"_cp866); }

}  // namespace rectifier
