// A terminal that cannot be drawn on: the standard streams as in batch mode, the
// terminal's settings left as found; what is read from or written to the terminal is
// in its character set. With both streams on one terminal, the replies it echoes are
// not written again.

#include <unistd.h>

#include <csignal>
#include <optional>

#include "platform/character_set.hpp"
#include "platform/console_sessions.hpp"
#include "platform/line_terminal.hpp"
#include "platform/stream_session.hpp"
#include "platform/terminal_choice.hpp"

namespace rectifier::platform {

namespace {

class LineTerminalSession final : public StreamSession {
public:
    LineTerminalSession();

    ConsoleDevices devices() override;

private:
    void actOn(PendingSignals& pending, bool outputMayBeWritten) override;
    bool breakWaiting() const override { return breaksWaiting_ > 0; }
    bool watchesBreak() const override { return inputIsConsole_; }
    std::optional<Key> readLineKeyToEnd();
    bool takeBreak();

    // On the terminal: the keys and the printed bytes in its character set, over the
    // standard streams.
    std::unique_ptr<KeySource> lineBytes_;
    std::unique_ptr<ByteOutput> lineOutput_;
    bool lineTerminal_ = false;
    // Keys are typed at a terminal in line mode, which sends Ctrl-C as SIGINT: that
    // signal is the break key then.
    int breaksWaiting_ = 0;  // such breaks not yet handed out as keys
};

LineTerminalSession::LineTerminalSession() : StreamSession(false) {
    useStreamOutput();
    useStreamKeys();
    const TerminalCharacterSet characterSet = TerminalCharacterSet::fromEnvironment();
    if (outputIsConsole_) {
        lineOutput_ = std::make_unique<CharacterSetOutput>(*output_, characterSet);
    }
    lineTerminal_ = inputIsConsole_ && outputIsConsole_ && sameTerminal(STDIN_FILENO, STDOUT_FILENO);
    if (inputIsConsole_) {
        LineTerminalHooks hooks{.takeBreak = [this] { return takeBreak(); }};
        if (lineTerminal_) hooks.readKeyToEnd = [this] { return readLineKeyToEnd(); };
        lineBytes_ = std::move(keys_);
        keys_ = std::make_unique<TypedLineKeys>(*lineBytes_, characterSet, std::move(hooks));
    }
}

ConsoleDevices LineTerminalSession::devices() {
    if (lineTerminal_) return ConsoleDevices::lineTerminal(*keys_, *lineOutput_);
    if (lineOutput_) return ConsoleDevices::batch(*keys_, *lineOutput_);
    return ConsoleDevices::batch(*keys_, *output_);
}

// A SIGINT from the terminal is kept as the break key; the rest as in every mode.
void LineTerminalSession::actOn(PendingSignals& pending, bool outputMayBeWritten) {
    if (inputIsConsole_ && pending.has(SIGINT)) {
        pending.remove(SIGINT);
        breakTyped_ = true;
        ++breaksWaiting_;
    }
    StreamSession::actOn(pending, outputMayBeWritten);
}

// The key that ends the program on a terminal in line mode, read alone; a SIGINT
// sent meanwhile is taken for it.
std::optional<Key> LineTerminalSession::readLineKeyToEnd() {
    breaksWaiting_ = 0;
    Interruptions interruptions = whileTerminalLives();
    interruptions.onSignal = [this] {
        actOnSignals();
        return breaksWaiting_ > 0;
    };
    return readSingleKey(STDIN_FILENO, interruptions);
}

// Whether a Ctrl-C sent as SIGINT waits to be handed out as the break key; takes it.
bool LineTerminalSession::takeBreak() {
    if (breaksWaiting_ == 0) return false;
    breaksWaiting_ = 0;
    return true;
}

}  // namespace

std::unique_ptr<TerminalSession> startLineTerminalSession() { return std::make_unique<LineTerminalSession>(); }

}  // namespace rectifier::platform
