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
    platform::FdOutput output(STDOUT_FILENO);
    int status = 0;
    try {
        const platform::TerminalCharacterSet characterSet = platform::TerminalCharacterSet::fromEnvironment();
        status = cli::runCommandLine(arguments, output, std::cerr, [&characterSet](std::string_view utf8) {
            return platform::textInCharacterSet(utf8, characterSet);
        });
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
    output.flushAtEnd();
    const int writeStatus = output.reportFailure();
    return writeStatus != 0 ? writeStatus : status;
}

}  // namespace rectifier
