// A terminal that can be drawn on, taken over: raw mode, the renderer and its keys, in
// the locale's character set; a redirected stream is read or written as bytes. Every
// change made to the terminal is undone on every end.

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>

#include "platform/awaited_answers.hpp"
#include "platform/character_set.hpp"
#include "platform/console_sessions.hpp"
#include "platform/fault_restore.hpp"
#include "platform/renderer.hpp"
#include "platform/stream_session.hpp"
#include "platform/terminal.hpp"
#include "platform/terminal_choice.hpp"
#include "platform/terminal_key_source.hpp"
#include "platform/terminal_probe.hpp"

namespace rectifier::platform {

namespace {

// How long the first frame waits for the answer that tells the character set, where
// it must: a terminal answers at once, even across a slow network; one that knows
// none costs this much.
constexpr std::chrono::milliseconds characterSetWait{250};
// How long the answers are taken for answers at all, read as they come: on a busy
// machine a terminal's answers may come well after the first frame.
constexpr std::chrono::milliseconds answerDeadline{1000};

class DrawnTerminalSession final : public StreamSession, private Display {
public:
    DrawnTerminalSession();
    ~DrawnTerminalSession() override { restoreTerminal(); }

    ConsoleDevices devices() override;

private:
    void scrolled(int firstRow, int lastRow) override { renderer_->scrolled(firstRow, lastRow); }
    void refresh(const ScreenGrid& grid, const CursorView& cursor) override;
    void bell() override { renderer_->bell(); }

    void actOn(PendingSignals& pending, bool outputMayBeWritten) override;
    int hangupFd() const override { return terminal_ ? terminal_->fd() : -1; }
    void watchKeys(Interruptions& interruptions) override;
    bool watchesBreak() const override { return terminalKeys_ != nullptr; }
    void giveBackTerminal(bool awaitAnswers) noexcept override { restoreTerminal(awaitAnswers); }

    void takeOverTerminal();
    TerminalCharacterSet askTerminal(int keysFd);
    void takeCursorStyle(int style);
    void readLateAnswers();
    void awaitAnswersToTheEnd();
    void enterRawMode();
    void prepareDrawnTerminalRestore();
    bool endOnTerminatingSignal();
    void suspend(bool writeOutputFirst);
    void restoreTerminal(bool awaitAnswers = false) noexcept;
    void undoTerminalChanges() noexcept;

    std::unique_ptr<Terminal> terminal_;      // drawn on
    std::unique_ptr<Terminal> keysTerminal_;  // read, when it is another device
    std::unique_ptr<Renderer> renderer_;
    TerminalKeySource* terminalKeys_ = nullptr;  // keys_, when they come from a terminal
    bool restored_ = false;
    int cursorStyle_ = 0;       // as the terminal reported it at start; 0 its default
    std::string typedAtStart_;  // the keys typed while the terminal was asked
    // The answers to the start-up queries that may still come, read from answersFd_:
    // by the keys, when they are read from that terminal, else at every frame.
    std::optional<AwaitedAnswers> answers_;
    int answersFd_ = -1;
    AwaitedAnswers::Clock::time_point answersDeadline_{};
    bool answersAlongKeys_ = false;
};

DrawnTerminalSession::DrawnTerminalSession() : StreamSession(true) {
    catchFaults();
    takeOverTerminal();
    if (!outputIsConsole_) useStreamOutput();
    if (!inputIsConsole_) useStreamKeys();
}

// The terminal drawn on (standard output's, else standard input's), raw mode, the
// renderer and, when standard input is a terminal, its keys, all in the locale's
// character set. A write that fails on the terminal ends the program as its hangup
// would. Throws NoUsableTerminal when a terminal stream cannot be used.
void DrawnTerminalSession::takeOverTerminal() {
    terminal_ = openTerminalOf(outputIsConsole_ ? STDOUT_FILENO : STDIN_FILENO, TerminalUse::Drawing);
    std::unique_ptr<Terminal> keys;
    if (inputIsConsole_) {
        keys = openTerminalOf(STDIN_FILENO, TerminalUse::Keys);
    }
    const int keysFd = keys ? keys->fd() : -1;
    if (keys && !sameTerminal(keys->fd(), terminal_->fd())) {
        keysTerminal_ = std::move(keys);
    }
    enterRawMode();
    const TerminalCharacterSet characterSet = askTerminal(keysFd);
    prepareDrawnTerminalRestore();
    Terminal* const terminal = terminal_.get();
    const ByteSink sink = [terminal](std::string_view bytes) {
        if (!terminal->write(bytes)) throw ProgramEnd{0, SIGHUP};
    };
    renderer_ = std::make_unique<Renderer>(sink, terminal_->size(), terminal_->undo(), characterSet);
    renderer_->restoreCursorStyle(cursorStyle_);
    if (inputIsConsole_) {
        auto terminalKeys = std::make_unique<TerminalKeySource>(
            keysFd, signals_->wakeFd(), [this] { actOnSignals(); }, characterSet,
            [this] { return renderer_->showsNotice(); }, [this] { renderer_->programEnded(); });
        terminalKeys_ = terminalKeys.get();
        terminalKeys_->keepTyped(typedAtStart_);
        if (answersAlongKeys_) terminalKeys_->readAnswersAlong(*answers_);
        keys_ = std::move(terminalKeys);
    }
    terminal_->setInterruptions(whileOutputWaits([this] { return endOnTerminatingSignal(); }));
}

// Asks the terminal drawn on, in raw mode, for its cursor style and, where the locale
// says nothing of its set, whether it shows UTF-8; the set to draw in. Only that answer
// is waited for here; the rest are read as they come. The keys typed meanwhile are
// kept when `keysFd` is the same terminal. A terminal that cannot be read is asked
// nothing, and a plain locale is then taken for UTF-8 too.
TerminalCharacterSet DrawnTerminalSession::askTerminal(int keysFd) {
    const bool askUtf8 = environmentLocaleIsPlain();
    const bool keysAlongside = keysFd >= 0 && sameTerminal(keysFd, terminal_->fd());
    answersFd_ = keysAlongside ? keysFd : terminal_->readable() ? terminal_->fd() : -1;
    if (answersFd_ < 0) return askUtf8 ? TerminalCharacterSet::utf8() : TerminalCharacterSet::fromEnvironment();
    std::string_view queries;
    const std::string bytes = terminalQueries(askUtf8);
    queries = bytes;
    const int wakeFd = signals_->wakeFd();
    const int writeWaitMs = static_cast<int>(characterSetWait.count());
    if (writeAll(terminal_->fd(), queries,
                 {.wakeFd = wakeFd, .onSignal = [] { return true; }, .timeoutMs = writeWaitMs}) != 0) {
        return askUtf8 ? TerminalCharacterSet::utf8() : TerminalCharacterSet::fromEnvironment();
    }
    const AwaitedAnswers::Clock::time_point asked = AwaitedAnswers::Clock::now();
    answersDeadline_ = asked + answerDeadline;
    answers_.emplace(askUtf8, answersDeadline_, [this](int style) { takeCursorStyle(style); });
    answersAlongKeys_ = keysAlongside;
    std::string typed = answers_->readFrom(answersFd_, wakeFd, askUtf8 ? asked + characterSetWait : asked,
                                           [this] { return answers_->characterSetKnown(); });
    if (keysAlongside) typedAtStart_ = std::move(typed);
    if (!askUtf8) return TerminalCharacterSet::fromEnvironment();
    return answers_->reader().answers().showsUtf8.value_or(true) ? TerminalCharacterSet::utf8()
                                                                 : TerminalCharacterSet::ascii();
}

// The style that the end gives back, as the terminal reported it.
void DrawnTerminalSession::takeCursorStyle(int style) {
    cursorStyle_ = style;
    if (renderer_) renderer_->restoreCursorStyle(style);
    prepareDrawnTerminalRestore();
}

// The answers that have come meanwhile, where no key source reads them; the bytes
// typed there are not keys.
void DrawnTerminalSession::readLateAnswers() {
    if (answers_ && !answersAlongKeys_) answers_->readFrom(answersFd_, -1, AwaitedAnswers::Clock::now());
}

// Before the terminal is given back: the answers still to come, up to their deadline
// (the keys typed meanwhile mean nothing now).
void DrawnTerminalSession::awaitAnswersToTheEnd() {
    if (answers_) answers_->readFrom(answersFd_, signals_ ? signals_->wakeFd() : -1, answersDeadline_);
}

bool DrawnTerminalSession::endOnTerminatingSignal() {
    if (const int signal = signals_->peek().terminating()) throw ProgramEnd{0, signal};
    return false;
}

// Raw mode on the terminal drawn on and on the one the keys come from: the keys'
// terminal sends Ctrl-C and the like as bytes.
// A fault of the program gives both back, the one drawn on with the fixed bytes.
void DrawnTerminalSession::enterRawMode() {
    terminal_->enterRawMode(inputIsConsole_ && !keysTerminal_);
    prepareDrawnTerminalRestore();
    if (keysTerminal_) {
        keysTerminal_->enterRawMode(true);
        if (const termios* found = keysTerminal_->settingsToRestore()) {
            prepareFaultRestore(1, keysTerminal_->fd(), *found, {});
        }
    }
}

// What a fault gives the terminal drawn on: its settings and the cursor style found,
// or the one it reports, if its report is still to be read.
void DrawnTerminalSession::prepareDrawnTerminalRestore() {
    const termios* found = terminal_->settingsToRestore();
    if (!found) return;
    UnreadStyleReport unread;
    if (answers_ && !answers_->reader().cursorStyle()) {
        unread = {.fd = answersFd_, .deadline = answersDeadline_};
        for (std::size_t style = 0; style < unread.bytesForStyle.size(); ++style) {
            unread.bytesForStyle[style] = Renderer::restoreWithoutFrame(static_cast<int>(style));
        }
    }
    prepareFaultRestore(0, terminal_->fd(), *found, Renderer::restoreWithoutFrame(cursorStyle_), unread);
}

// Leaves the last screen in place with the shell's line below it and undoes every
// change made to the terminal, once; `awaitAnswers`: with the cursor style the
// terminal reports, if it still may.
void DrawnTerminalSession::restoreTerminal(bool awaitAnswers) noexcept {
    if (restored_ || !terminal_) {
        return;
    }
    restored_ = true;
    terminal_->setInterruptions(Interruptions{.timeoutMs = endingWaitMs});
    try {
        if (awaitAnswers) awaitAnswersToTheEnd();
        renderer_->leave();
    } catch (...) {
        // The terminal is gone: there is nothing left to show.
    }
    undoTerminalChanges();
}

void DrawnTerminalSession::undoTerminalChanges() noexcept {
    clearFaultRestore(0);
    clearFaultRestore(1);
    terminal_->undo().undoAll();
    if (keysTerminal_) {
        keysTerminal_->undo().undoAll();
    }
}

// The keys typed while the output waits are taken and kept, a Ctrl-C among them.
void DrawnTerminalSession::watchKeys(Interruptions& interruptions) {
    if (!terminalKeys_) return;
    interruptions.keysFd = terminalKeys_->fd();
    interruptions.onKeys = [this] {
        if (terminalKeys_->takeTypedBytes()) breakTyped_ = true;
    };
    interruptions.roomForKeys = [this] { return terminalKeys_->hasRoomForKeys(); };
}

ConsoleDevices DrawnTerminalSession::devices() {
    Display& display = *this;
    if (inputIsConsole_ && outputIsConsole_) return ConsoleDevices::terminal(*keys_, display);
    if (inputIsConsole_) return ConsoleDevices::outputRedirected(*keys_, display, *output_);
    return ConsoleDevices::inputRedirected(*keys_, display);
}

// A frame, once the signals caught meanwhile have been acted on.
void DrawnTerminalSession::refresh(const ScreenGrid& grid, const CursorView& cursor) {
    actOnSignals();
    readLateAnswers();
    renderer_->refresh(grid, cursor);
}

// End the program, stop and come back, or repaint for a new size. On the terminal
// only a terminating signal acts while the output waits: a stop or a new size waits
// until the frame half sent has gone.
void DrawnTerminalSession::actOn(PendingSignals& pending, bool outputMayBeWritten) {
    StreamSession::actOn(pending, outputMayBeWritten);
    if (!renderer_) return;
    if (pending.has(SIGTSTP)) {
        suspend(outputMayBeWritten);
        pending = signals_->take();
        StreamSession::actOn(pending, outputMayBeWritten);
        pending.add(SIGCONT);
    }
    if (pending.has(SIGCONT)) {
        enterRawMode();
        renderer_->redraw(terminal_->size());
    } else if (pending.has(SIGWINCH)) {
        renderer_->redraw(terminal_->size());
    }
}

// Gives the terminal back as it was found and stops until continued.
void DrawnTerminalSession::suspend(bool writeOutputFirst) {
    if (output_ && writeOutputFirst) {
        output_->flushAtEnd(whileEnding(endingWaitMs));
    }
    awaitAnswersToTheEnd();
    renderer_->leave();
    undoTerminalChanges();
    signals_->stopProcess();
}

}  // namespace

std::unique_ptr<TerminalSession> startDrawnTerminalSession() { return std::make_unique<DrawnTerminalSession>(); }

}  // namespace rectifier::platform
