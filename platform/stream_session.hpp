#pragma once
// What every console mode's session shares: the signal policy (the signal watch,
// how each wait acts on what it catches, a Ctrl-C that stalls the output), the
// standard streams read and written as bytes where they are redirected, and the end.
// Each mode (console_sessions.hpp) adds its terminal, if any.

#include <functional>
#include <memory>
#include <optional>

#include "platform/blocking_io.hpp"
#include "platform/output.hpp"
#include "platform/signals.hpp"
#include "platform/stream_key_source.hpp"
#include "platform/terminal_session.hpp"

namespace rectifier::platform {

class StreamSession : public TerminalSession {
public:
    int finish(const ProgramEnd& end) override;

protected:
    // Catches the signals, with the job control signals too where `drawn`.
    explicit StreamSession(bool drawn);

    // A wait at the end gives up after this long: a terminal or a reader that takes
    // nothing for so long is not waited for by a program that is dying.
    static constexpr int endingWaitMs = 500;

    // Standard output, buffered, and standard input read as a stream.
    void useStreamOutput();
    void useStreamKeys();

    // Does what the signals caught since the last look ask for (actOn); a stop writes
    // out the redirected output first only when `outputMayBeWritten` (not while that
    // output waits).
    void actOnSignals(bool outputMayBeWritten = true);
    // Any wait: it watches for signals and, where the mode has one, the hangup of the
    // terminal drawn on, which ends the program even when SIGHUP is ignored.
    Interruptions whileTerminalLives();
    Interruptions whileOutputWaits(std::function<bool()> onSignal);
    Interruptions whileEnding(int timeoutMs);

    // What a mode adds. Signals: a terminating one ends the program here.
    virtual void actOn(PendingSignals& pending, bool outputMayBeWritten);
    virtual int hangupFd() const { return -1; }
    // A Ctrl-C waits to be handed out as the break key: a stream wait gives up.
    virtual bool breakWaiting() const { return false; }
    // The keys typed while the output waits, and whether a Ctrl-C may stall it.
    virtual void watchKeys(Interruptions&) {}
    virtual bool watchesBreak() const { return false; }
    // Gives the terminal back, first thing at the end; `awaitAnswers`: with the cursor
    // style it reports, if it still may.
    virtual void giveBackTerminal(bool awaitAnswers) noexcept { (void)awaitAnswers; }

    const bool inputIsConsole_;
    const bool outputIsConsole_;
    std::optional<SignalWatch> signals_;
    std::unique_ptr<FdOutput> output_;
    std::unique_ptr<KeySource> keys_;
    StreamKeySource* streamKeys_ = nullptr;  // the bytes of standard input, when read as a stream
    bool breakTyped_ = false;                // a Ctrl-C was taken while the output waited

private:
    int inputExitStatus() const;
};

}  // namespace rectifier::platform
