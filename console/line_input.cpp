#include "console/line_input.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "arith/runtime_error.hpp"
#include "arith/source_location.hpp"
#include "console/line_editor.hpp"
#include "console/messages.hpp"
#include "console/reply_conversion.hpp"

namespace rectifier {

namespace {

// Shows the prompt and "? " and reads one reply into `reply`; Input past end of file,
// located at the caller, when the input ends first.
void askForReply(Screen& screen, std::string_view prompt, SourceLocation where, std::string& reply) {
    screen.writeChars(prompt);
    screen.writeChars("? ");
    if (!readReplyInto(screen, reply)) raiseRuntimeError(ErrorNumber::InputPastEndOfFile, where);
    screen.endReplyRow(reply);
}

// After a refused reply: the fault's message on a row of its own, if there was a
// fault, then "Redo from start" on the next row and the print position below it.
void refuseReply(Screen& screen, std::optional<ErrorNumber> fault) {
    if (fault) {
        screen.newLine();
        screen.writeChars(messageText(*fault));
    }
    screen.newLine();
    screen.writeChars(report::redoFromStart);
    screen.newLine();
}

// Asks until `convert` makes a value of the reply. A run-time fault of the
// conversion refuses the reply with its message instead of ending the program.
template <typename Convert>
auto readField(Screen& screen, std::string_view prompt, SourceLocation where, Convert convert) {
    std::string reply;
    for (;;) {
        askForReply(screen, prompt, where, reply);
        std::optional<ErrorNumber> fault;
        try {
            if (auto value = convert(reply, where)) return *std::move(value);
        } catch (const RuntimeError& error) {
            fault = error.number();
        }
        refuseReply(screen, fault);
    }
}

}  // namespace

Single readNumberField(Screen& screen, std::string_view prompt, SourceLocation where) {
    return readField(screen, prompt, where,
                     [](std::string_view reply, SourceLocation at) { return convertNumberReply(reply, at); });
}

std::string readTextField(Screen& screen, std::string_view prompt, SourceLocation where) {
    return readField(screen, prompt, where,
                     [](std::string_view reply, SourceLocation) { return convertTextReply(reply); });
}

}  // namespace rectifier
