#include "console/number_text.hpp"
#include "console/text_console.hpp"

namespace rectifier {

// A number is one item: its text and one blank, never split across rows.
void TextConsole::printSingle(Single value, PrintSeparator separator) {
    printItem(formatSingle(value) + ' ', separator);
}

}  // namespace rectifier
