/*
 * Turns an error number into a view of a string literal, so callers may keep it without copying.
 */
#include "console/messages.hpp"

namespace rectifier {

std::string_view messageText(ErrorNumber number) {
    switch (number) {
        case ErrorNumber::IllegalFunctionCall: return "Illegal function call";
        case ErrorNumber::Overflow: return "Overflow";
        case ErrorNumber::DivisionByZero: return "Division by zero";
        case ErrorNumber::TypeMismatch: return "Type mismatch";
        case ErrorNumber::InputPastEndOfFile: return "Input past end of file";
    }
    // Reached by a number with no case above, so the text is never empty.
    return "Unprintable error";
}

}  // namespace rectifier
