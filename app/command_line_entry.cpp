#include "app/command_line_entry.hpp"

#include <unistd.h>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "arith/numeric.hpp"
#include "cli/command_line_mode.hpp"
#include "console/program_end.hpp"
#include "platform/output.hpp"
#include "platform/signals.hpp"
#include "platform/text_in_character_set.hpp"

namespace rectifier {

int runCommandLineMode(int argc, const char* const* argv) {
    resetArithmeticFaults();
    platform::ignoreBrokenPipe();  // a reader that leaves is told by EPIPE, as in batch mode
    platform::ignoreFileSizeLimit();  // a file grown to the limit is a failed write, told in one line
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
        status = cli::runCommandLine(arguments, output, std::cerr, encoder, files,
                                     [&] { return signals.terminatingCaught() || output.failed(); });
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
