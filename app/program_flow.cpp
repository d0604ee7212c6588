#include "app/program_flow.hpp"

#include "console/code_page_866.hpp"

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

}  // namespace

void runProgram(TextConsole& console) {
    console.clearScreen();
    printTitle(console);
    printClosing(console);
    console.stopProgram();
}

}  // namespace rectifier
