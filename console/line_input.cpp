// The input statement: the prompt and "? ", a reply read with the line editor, its
// conversion into one field, and "Redo from start" until the field is valid.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "arith/source_location.hpp"
#include "console/line_editor.hpp"
#include "console/messages.hpp"
#include "console/reply_conversion.hpp"
#include "console/text_console.hpp"

namespace rectifier {

namespace {

// Ends the row of a finished reply. A redirected standard output gets the reply once,
// then the line end; the screen gets its line end too when the keys come from it.
void endReplyRow(TextConsole& console, std::string_view reply) {
    if (console.outputIsConsole()) {
        console.newLine();
        return;
    }
    console.writeRedirected(reply);
    console.newLine();
    if (console.inputIsConsole()) console.newLineOnScreen();
}

// Shows the prompt and "? " and reads one reply; Input past end of file, located at
// the caller, when the input ends first.
std::string askForReply(TextConsole& console, std::string_view prompt, SourceLocation where) {
    console.writeChars(prompt);
    console.writeChars("? ");
    std::optional<std::string> reply = readReply(console);
    if (!reply) raiseRuntimeError(ErrorNumber::InputPastEndOfFile, where);
    endReplyRow(console, *reply);
    return std::move(*reply);
}

// After a refused reply: the fault's message on a row of its own, if there was a
// fault, then "Redo from start" on the next row and the print position below it.
void refuseReply(TextConsole& console, std::optional<ErrorNumber> fault) {
    if (fault) {
        console.newLine();
        console.writeChars(messageText(static_cast<std::uint16_t>(*fault)));
    }
    console.newLine();
    console.writeChars(messageText(message::redoFromStart));
    console.newLine();
}

// Asks until `convert` makes a value of the reply. A run-time fault of the
// conversion refuses the reply with its message instead of ending the program.
template <typename Convert>
auto readField(TextConsole& console, std::string_view prompt, SourceLocation where,
               Convert convert) {
    for (;;) {
        const std::string reply = askForReply(console, prompt, where);
        std::optional<ErrorNumber> fault;
        try {
            if (auto value = convert(reply, where)) return *std::move(value);
        } catch (const RuntimeError& error) {
            fault = error.number();
        }
        refuseReply(console, fault);
    }
}

}  // namespace

Single TextConsole::inputNumber(std::string_view prompt, SourceLocation where) {
    return readField(*this, prompt, where, [](std::string_view reply, SourceLocation at) {
        return convertNumberReply(reply, at);
    });
}

std::string TextConsole::inputText(std::string_view prompt, SourceLocation where) {
    return readField(*this, prompt, where, [](std::string_view reply, SourceLocation) {
        return convertTextReply(reply);
    });
}

}  // namespace rectifier
