// The session wires the devices for the standard streams: the terminal (raw mode,
// renderer, keys) when either stream is one, the stream key source and the buffered
// standard output for what is redirected, and the signals for all of them.
// Only the terminal's devices follow the locale; redirected streams carry code
// page 866 bytes whatever it says.

#include "platform/terminal_session.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "platform/awaited_answers.hpp"
#include "platform/blocking_io.hpp"
#include "platform/character_set.hpp"
#include "platform/fault_restore.hpp"
#include "platform/line_terminal.hpp"
#include "platform/output.hpp"
#include "platform/renderer.hpp"
#include "platform/signals.hpp"
#include "platform/standard_streams.hpp"
#include "platform/stream_key_source.hpp"
#include "platform/terminal.hpp"
#include "platform/terminal_choice.hpp"
#include "platform/terminal_key_source.hpp"
#include "platform/terminal_probe.hpp"

namespace rectifier::platform {

namespace {

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

class Session final : public TerminalSession, private Display {
public:
    Session();
    ~Session() override { restoreTerminal(); }

    ConsoleDevices devices() override;
    int finish(const ProgramEnd& end) override;

private:
    void scrolled(int firstRow, int lastRow) override { renderer_->scrolled(firstRow, lastRow); }
    void refresh(const ScreenGrid& grid, const CursorView& cursor) override;
    void bell() override { renderer_->bell(); }

    void takeOverTerminal();
    TerminalCharacterSet askTerminal(int keysFd);
    void takeCursorStyle(int style);
    void readLateAnswers();
    void awaitAnswersToTheEnd();
    void useLineTerminal();
    std::optional<Key> readLineKeyToEnd();
    bool takeBreak();
    void enterRawMode();
    void prepareDrawnTerminalRestore();
    void actOnSignals(bool outputMayBeWritten = true);
    bool endOnTerminatingSignal();
    Interruptions whileTerminalLives();
    Interruptions whileOutputWaits(std::function<bool()> onSignal);
    Interruptions whileEnding(int timeoutMs);
    void suspend(bool writeOutputFirst);
    void restoreTerminal(bool awaitAnswers = false) noexcept;
    void undoTerminalChanges() noexcept;
    int inputExitStatus() const;

    const bool inputIsConsole_ = isTerminal(STDIN_FILENO);
    const bool outputIsConsole_ = isTerminal(STDOUT_FILENO);
    std::unique_ptr<FdOutput> output_;
    std::unique_ptr<Terminal> terminal_;       // drawn on
    std::unique_ptr<Terminal> keysTerminal_;   // read, when it is another device
    std::optional<SignalWatch> signals_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<KeySource> keys_;
    TerminalKeySource* terminalKeys_ = nullptr;  // keys_, when they come from a terminal
    StreamKeySource* streamKeys_ = nullptr;      // the bytes of standard input, when read as a stream
    // On a terminal that cannot be drawn on: the keys and the printed bytes in its
    // character set, over the standard streams.
    std::unique_ptr<KeySource> lineBytes_;
    std::unique_ptr<ByteOutput> lineOutput_;
    bool lineTerminal_ = false;
    // Keys are typed at a terminal in line mode, which sends Ctrl-C as SIGINT: that
    // signal is the break key then.
    bool interruptIsBreak_ = false;
    int breaksWaiting_ = 0;    // such breaks not yet handed out as keys
    bool restored_ = false;
    bool breakTyped_ = false;  // a Ctrl-C was taken while the output waited
    int cursorStyle_ = 0;      // as the terminal reported it at start; 0 its default
    std::string typedAtStart_; // the keys typed while the terminal was asked
    // The answers to the start-up queries that may still come, read from answersFd_:
    // by the keys, when they are read from that terminal, else at every frame.
    std::optional<AwaitedAnswers> answers_;
    int answersFd_ = -1;
    AwaitedAnswers::Clock::time_point answersDeadline_{};
    bool answersAlongKeys_ = false;
};

// A wait at the end gives up after this long: a terminal or a reader that takes
// nothing for so long is not waited for by a program that is dying.
constexpr int endingWaitMs = 500;

// An output that takes nothing for this long after a Ctrl-C is stalled, not merely
// busy with what it was sent.
constexpr int stalledOutputMs = 500;

// How long the terminal's answers to the queries at start are waited for: a terminal
// answers at once, even across a slow network; one that knows none costs this much.
constexpr int answerDeadlineMs = 250;

// Classifies the standard streams and prepares their devices: a stream that is not
// drawn on is read or written as bytes.
Session::Session() {
    ignoreBrokenPipe();
    const bool terminalInUse = inputIsConsole_ || outputIsConsole_;
    const bool drawn = terminalInUse && drawsEscapeSequences(std::getenv("TERM"));
    interruptIsBreak_ = inputIsConsole_ && !drawn;
    signals_.emplace(drawn);
    if (drawn) {
        catchFaults();
        takeOverTerminal();
    }
    if (!outputIsConsole_ || !drawn) {
        output_ = std::make_unique<FdOutput>(STDOUT_FILENO, whileOutputWaits([this] {
            actOnSignals(false);
            return false;
        }));
    }
    if (!inputIsConsole_ || !drawn) {
        Interruptions interruptions = whileTerminalLives();
        interruptions.onSignal = [this] { actOnSignals(); return breaksWaiting_ > 0; };
        auto keys = std::make_unique<StreamKeySource>(STDIN_FILENO, std::move(interruptions),
                                                      [this] { if (output_) output_->flush(); });
        streamKeys_ = keys.get();
        keys_ = std::move(keys);
    }
    if (terminalInUse && !drawn) {
        useLineTerminal();
    }
}

// The standard streams as in batch mode, the terminal's settings left as found; what
// is read from or written to the terminal is in its character set. With both streams
// on one terminal, the replies it echoes are not written again.
void Session::useLineTerminal() {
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

// The key that ends the program on a terminal in line mode, read alone; a SIGINT
// sent meanwhile is taken for it.
std::optional<Key> Session::readLineKeyToEnd() {
    breaksWaiting_ = 0;
    Interruptions interruptions = whileTerminalLives();
    interruptions.onSignal = [this] { actOnSignals(); return breaksWaiting_ > 0; };
    return readSingleKey(STDIN_FILENO, interruptions);
}

// Whether a Ctrl-C sent as SIGINT waits to be handed out as the break key; takes it.
bool Session::takeBreak() {
    if (breaksWaiting_ == 0) return false;
    breaksWaiting_ = 0;
    return true;
}

// The terminal drawn on (standard output's, else standard input's), raw mode, the
// renderer and, when standard input is a terminal, its keys, all in the locale's
// character set. A write that fails on the terminal ends the program as its hangup
// would. Throws NoUsableTerminal when a terminal stream cannot be used.
void Session::takeOverTerminal() {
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
TerminalCharacterSet Session::askTerminal(int keysFd) {
    const bool askUtf8 = environmentLocaleIsPlain();
    const bool keysAlongside = keysFd >= 0 && sameTerminal(keysFd, terminal_->fd());
    answersFd_ = keysAlongside ? keysFd : terminal_->readable() ? terminal_->fd() : -1;
    if (answersFd_ < 0) return askUtf8 ? TerminalCharacterSet::utf8() : TerminalCharacterSet::fromEnvironment();
    std::string_view queries;
    const std::string bytes = terminalQueries(askUtf8);
    queries = bytes;
    const int wakeFd = signals_->wakeFd();
    if (writeAll(terminal_->fd(), queries,
                 {.wakeFd = wakeFd, .onSignal = [] { return true; }, .timeoutMs = answerDeadlineMs}) != 0) {
        return askUtf8 ? TerminalCharacterSet::utf8() : TerminalCharacterSet::fromEnvironment();
    }
    answersDeadline_ = AwaitedAnswers::Clock::now() + std::chrono::milliseconds(answerDeadlineMs);
    answers_.emplace(askUtf8, answersDeadline_, [this](int style) { takeCursorStyle(style); });
    answersAlongKeys_ = keysAlongside;
    std::string typed =
        answers_->readFrom(answersFd_, wakeFd, askUtf8, [this] { return answers_->characterSetKnown(); });
    if (keysAlongside) typedAtStart_ = std::move(typed);
    if (!askUtf8) return TerminalCharacterSet::fromEnvironment();
    return answers_->reader().answers().showsUtf8.value_or(true) ? TerminalCharacterSet::utf8()
                                                                   : TerminalCharacterSet::ascii();
}

// The style that the end gives back, as the terminal reported it.
void Session::takeCursorStyle(int style) {
    cursorStyle_ = style;
    if (renderer_) renderer_->restoreCursorStyle(style);
    prepareDrawnTerminalRestore();
}

// The answers that have come meanwhile, where no key source reads them; the bytes
// typed there are not keys.
void Session::readLateAnswers() {
    if (answers_ && !answersAlongKeys_) answers_->readFrom(answersFd_, -1, false);
}

// Before the terminal is given back: the answers still to come, up to their deadline
// (the keys typed meanwhile mean nothing now).
void Session::awaitAnswersToTheEnd() {
    if (answers_) answers_->readFrom(answersFd_, signals_ ? signals_->wakeFd() : -1, true);
}

// While the terminal or the redirected output takes no more: the signals are acted
// on by `onSignal`, and keys typed meanwhile are taken and kept for the replies, a
// Ctrl-C among them too (the line editor's break). Only when a wait of the output
// lasts a while after a Ctrl-C was taken, so that the break could not be shown, does
// the Ctrl-C end the program as the interrupt key does. On the terminal only a
// terminating signal acts: a stop or a new size waits until the frame half sent has
// gone.
Interruptions Session::whileOutputWaits(std::function<bool()> onSignal) {
    Interruptions interruptions = whileTerminalLives();
    interruptions.onSignal = std::move(onSignal);
    if (terminalKeys_) {
        interruptions.keysFd = terminalKeys_->fd();
        interruptions.onKeys = [this] {
            if (terminalKeys_->takeTypedBytes()) breakTyped_ = true;
        };
        interruptions.roomForKeys = [this] { return terminalKeys_->hasRoomForKeys(); };
    }
    if (terminalKeys_ || interruptIsBreak_) {
        // The Ctrl-C is remembered: the output may stall only after it was read.
        interruptions.onStall = [this] {
            if (breakTyped_) throw ProgramEnd{0, SIGINT};
        };
        interruptions.stallMs = stalledOutputMs;
    }
    return interruptions;
}

// Any wait: it watches for signals and, while a terminal is drawn on, for its
// hangup, which ends the program even when SIGHUP is ignored: nothing can be shown
// any more.
Interruptions Session::whileTerminalLives() {
    Interruptions interruptions{.wakeFd = signals_->wakeFd()};
    if (terminal_) {
        interruptions.hangupFd = terminal_->fd();
        interruptions.onHangup = [] { throw ProgramEnd{0, SIGHUP}; };
    }
    return interruptions;
}

// For the writes at the end: a terminating signal gives up the wait, and so does
// `timeoutMs` without progress (-1 for none).
Interruptions Session::whileEnding(int timeoutMs) {
    return {.wakeFd = signals_->wakeFd(),
            .onSignal = [this] { return signals_->peek().terminating() != 0; },
            .timeoutMs = timeoutMs};
}

bool Session::endOnTerminatingSignal() {
    if (const int signal = signals_->peek().terminating()) throw ProgramEnd{0, signal};
    return false;
}

// Raw mode on the terminal drawn on and on the one the keys come from: the keys'
// terminal sends Ctrl-C and the like as bytes.
// A fault of the program gives both back, the one drawn on with the fixed bytes.
void Session::enterRawMode() {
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
void Session::prepareDrawnTerminalRestore() {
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

// The mode by the standard streams; whenever either is a terminal that can be drawn
// on, it is drawn on.
ConsoleDevices Session::devices() {
    if (lineTerminal_) return ConsoleDevices::lineTerminal(*keys_, *lineOutput_);
    if (lineOutput_) return ConsoleDevices::batch(*keys_, *lineOutput_);
    if (lineBytes_) return ConsoleDevices::batch(*keys_, *output_);
    Display& display = *this;
    if (inputIsConsole_ && outputIsConsole_) return ConsoleDevices::terminal(*keys_, display);
    if (inputIsConsole_) return ConsoleDevices::outputRedirected(*keys_, display, *output_);
    if (outputIsConsole_) return ConsoleDevices::inputRedirected(*keys_, display);
    return ConsoleDevices::batch(*keys_, *output_);
}

// A frame, once the signals caught meanwhile have been acted on.
void Session::refresh(const ScreenGrid& grid, const CursorView& cursor) {
    actOnSignals();
    readLateAnswers();
    renderer_->refresh(grid, cursor);
}

// Does what the signals caught since the last look ask for: end the program,
// stop and come back, or repaint for a new size; a SIGINT from a terminal in line
// mode is kept as the break key instead. A stop writes out the redirected
// output first only when `outputMayBeWritten` (not while that output waits).
void Session::actOnSignals(bool outputMayBeWritten) {
    PendingSignals pending = signals_->take();
    if (interruptIsBreak_ && pending.has(SIGINT)) {
        pending.remove(SIGINT);
        breakTyped_ = true;
        ++breaksWaiting_;
    }
    if (const int signal = pending.terminating()) throw ProgramEnd{0, signal};
    if (!renderer_) return;
    if (pending.has(SIGTSTP)) {
        suspend(outputMayBeWritten);
        pending = signals_->take();
        if (const int signal = pending.terminating()) throw ProgramEnd{0, signal};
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
void Session::suspend(bool writeOutputFirst) {
    if (output_ && writeOutputFirst) {
        output_->flushAtEnd(whileEnding(endingWaitMs));
    }
    awaitAnswersToTheEnd();
    renderer_->leave();
    undoTerminalChanges();
    signals_->stopProcess();
}

// The terminal first, so that it is back at once; then, with the signals as they
// were before (on the terminal given back Ctrl-C and Ctrl-Z act as usual), what is
// still buffered for the output: all of it, or, when a signal ends the program, what
// the reader takes without a long wait.
int Session::finish(const ProgramEnd& end) {
    restoreTerminal(end.signal == 0);
    int signal = end.signal;
    if (signals_) {
        if (signal == 0) signal = signals_->take().terminating();
        signals_.reset();
    }
    if (output_) {
        output_->flushAtEnd(Interruptions{.timeoutMs = signal != 0 ? endingWaitMs : -1});
    }
    if (signal != 0) {
        SignalWatch::dieBy(signal);
    }
    return std::max({end.exitStatus, inputExitStatus(), output_ ? output_->reportFailure() : 0});
}

// 1 after a failed read of the redirected standard input, which is named on
// standard error; else 0.
int Session::inputExitStatus() const {
    if (!streamKeys_ || streamKeys_->failure() == 0) return 0;
    std::fprintf(stderr, "rectifier: cannot read standard input: %s\n", std::strerror(streamKeys_->failure()));
    return 1;
}

// Leaves the last screen in place with the shell's line below it and undoes every
// change made to the terminal, once; `awaitAnswers`: with the cursor style the
// terminal reports, if it still may.
void Session::restoreTerminal(bool awaitAnswers) noexcept {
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

void Session::undoTerminalChanges() noexcept {
    clearFaultRestore(0);
    clearFaultRestore(1);
    terminal_->undo().undoAll();
    if (keysTerminal_) {
        keysTerminal_->undo().undoAll();
    }
}

}  // namespace

std::unique_ptr<TerminalSession> TerminalSession::start() {
    holdClosedStandardStreams();
    return std::make_unique<Session>();
}

}  // namespace rectifier::platform
