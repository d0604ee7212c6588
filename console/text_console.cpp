#include "console/text_console.hpp"

#include "console/line_input.hpp"
#include "console/number_text.hpp"
#include "console/termination.hpp"

namespace rectifier {

// A number is one item: its text and one blank, never split across rows. To a
// redirected output it is made in place in the buffer, where a load row's two
// numbers would otherwise be stored twice and read back.
void TextConsole::printSingle(Single value, PrintSeparator separator) {
    const auto putWithBlank = [value](char* out) {
        char* const end = putSingleText(out, value);
        *end = ' ';
        return end + 1;
    };
    if (screen_.printPlainInPlace(SingleText::room + 1, separator, putWithBlank)) return;
    SingleText text = singleText(value);
    text.push_back(' ');
    screen_.printItem(text.view(), separator);
}

std::string TextConsole::charText(std::int16_t code, SourceLocation where) {
    if (code < 0 || code > 255) {
        raiseRuntimeError(ErrorNumber::IllegalFunctionCall, where);
    }
    // The range check above makes this narrowing lossless.
    return std::string(1, static_cast<char>(code));
}

Single TextConsole::inputNumber(std::string_view prompt, SourceLocation where) {
    return readNumberField(screen_, prompt, where);
}

std::string TextConsole::inputText(std::string_view prompt, SourceLocation where) {
    return readTextField(screen_, prompt, where);
}

void TextConsole::stopProgram(SourceLocation where) { endByStop(screen_, where); }

void TextConsole::reportFault(const RuntimeError& fault) { endByFault(screen_, fault); }

}  // namespace rectifier
