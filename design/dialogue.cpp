#include "design/dialogue.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "console/code_page_866.hpp"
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

// The circuit whose menu code equals `code` exactly, tried in the order 1 to 4.
std::optional<RectifierKind> circuitOfMenuCode(Single code) {
    if (code == 1) return RectifierKind::HalfWave;
    if (code == 2) return RectifierKind::FullWaveCenterTap;
    if (code == 3) return RectifierKind::Bridge;
    if (code == 4) return RectifierKind::Doubler;
    return std::nullopt;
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

// The core factor of a core type: 1 for ШЛ and ОЛ, 2 for ПЛ, none for any other text.
std::optional<Single> coreFactorOf(std::string_view core) {
    const bool shl = TextConsole::textEquals(core, "ШЛ"_cp866);
    const bool ol = TextConsole::textEquals(core, "ОЛ"_cp866);
    if (shl || ol) return Single{1};
    if (TextConsole::textEquals(core, "ПЛ"_cp866)) return Single{2};
    return std::nullopt;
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

// The test of the voltage and the current: greater than 0.
bool isPositive(Single number) { return number > 0; }
// The test of the ripple percentage: not less than 1, with no upper limit.
bool isAtLeastOnePercent(Single percent) { return percent >= 1; }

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
    answers.input.rippleFraction = assign(Extended{percent} / 100);
    return answers;
}

void rejectInput(TextConsole& console) { printZoneTwoLine(console, "НЕЛЬЗЯ   !!!"_cp866); }

}  // namespace rectifier
