#include "app/run_command_on_standard_streams.hpp"

#include <unistd.h>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "arith/numeric.hpp"
#include "cli/run_command.hpp"
#include "console/program_end.hpp"
#include "engine/design_pipeline.hpp"
#include "platform/output.hpp"
#include "platform/signals.hpp"
#include "platform/text_in_character_set.hpp"

namespace rectifier {

namespace {

// How long a child ended by a signal sent to the whole process group may be seen to
// end before the same signal reaches the program.
constexpr int childSignalGraceMs = 100;

}  // namespace

int runCommandOnStandardStreams(int argc, const char* const* argv) {
    resetArithmeticFaults();
    platform::ignoreBrokenPipe();  // a reader that leaves is told by EPIPE, as in batch mode
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // A signal that ends the program ends the sweep after the design under way: the
    // output keeps whole records and is closed, then the signal ends the program. A
    // write that waits for the reader gives up once one has come. A failed write of
    // standard output ends the sweep there too: nothing more can reach the reader.
    platform::SignalWatch signals(false);
    const platform::Interruptions untilSignal{.wakeFd = signals.wakeFd(), .onSignal = [] { return true; }};
    platform::FdOutput output(STDOUT_FILENO, untilSignal);
    engine::DiskFiles files;
    int status = 0;
    try {
        const platform::TerminalCharacterSet characterSet = platform::TerminalCharacterSet::fromEnvironment();
        const auto encoder = [&characterSet](std::string_view utf8) {
            return platform::textInCharacterSet(utf8, characterSet);
        };
        // A simulation in flight is ended at once by a signal that ends the program,
        // or when the reader of the output has gone; a child ended by the signal that
        // ends the program (a Ctrl-C to the process group) did not fail.
        const engine::SweepInterruptions interruptions{
            .stopRequested = [&] { return signals.terminatingCaught() || output.failed(); },
            .childWait = {.interruptions = {.wakeFd = signals.wakeFd(),
                                            .onSignal = [&] { return signals.terminatingCaught(); },
                                            .hangupFd = STDOUT_FILENO,
                                            .onHangup = [] { throw ProgramEnd{}; }},
                          .endsProgram = [&](int signal) { return signals.caughtSoon(signal, childSignalGraceMs); }}};
        status = cli::runCommand(arguments, output, std::cerr, encoder, files, interruptions);
        output.flush();
    } catch (const ProgramEnd&) {
        return 0;  // the reader closed the pipe: it has all it wanted
    } catch (const std::exception& failure) {
        // Nothing a design does ends this way (running out of memory would): the
        // reason in one line, not an abort that loses what was written.
        output.flushAtEnd();
        std::cerr << "rectifier: " << failure.what() << '\n';
        return 1;
    }
    if (const int signal = signals.peek().terminating()) {
        // What the writes gave up on goes out now, unless the reader takes nothing for a second.
        output.flushAtEnd({.timeoutMs = 1000});
        platform::SignalWatch::dieBy(signal);
    }
    output.flushAtEnd();
    const int writeStatus = output.reportFailure();
    return writeStatus != 0 ? writeStatus : status;
}

}  // namespace rectifier
