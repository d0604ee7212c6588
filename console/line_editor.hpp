#pragma once
// The line editor: one reply typed and edited key by key, drawn into the console's
// grid after every key, until Enter.

#include <cstddef>
#include <optional>
#include <string>

#include "console/key.hpp"

namespace rectifier {

class Screen;

inline constexpr std::size_t maximumReplyLength = 255;

// The reply being typed: its bytes, the editing cursor (0 to the length) and the
// insert switch.
struct ReplyEdit {
    std::string text;
    std::size_t cursor = 0;
    bool insertMode = false;
    friend bool operator==(const ReplyEdit&, const ReplyEdit&) = default;
};

// What a key asks of the editor besides the change to the reply.
enum class KeyEffect : unsigned char {
    None,
    Bell,                   // refused, or a key without a meaning here
    ToggleFunctionKeyLine,  // Ctrl-T
    Finish,                 // Enter
    Break,                  // Ctrl-C, Ctrl-Break
};

// Applies one key to the reply by the editor's key table.
KeyEffect applyKey(ReplyEdit& edit, Key key);

// Reads one reply from the screen's keys, showing it from the print position on,
// and leaves the print position at the end of the reply. Nothing when the keys end
// before Enter. A break key ends the program and does not return.
std::optional<std::string> readReply(Screen& screen);
// The same into `reply` (emptied first): false when the keys end before Enter. A
// load row reads its reply this way, without moving it between strings.
bool readReplyInto(Screen& screen, std::string& reply);

}  // namespace rectifier
