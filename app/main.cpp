#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "app/entry.hpp"
#include "app/run_command_on_standard_streams.hpp"
#include "platform/signals.hpp"
#include "platform/standard_streams.hpp"
#include "platform/terminal_choice.hpp"
#include "platform/terminal_session.hpp"

namespace {

// The session for the standard streams; without a terminal it can use, the reason on
// standard error and status 1.
std::unique_ptr<rectifier::platform::TerminalSession> startSession() {
    try {
        return rectifier::platform::TerminalSession::start();
    } catch (const rectifier::platform::NoUsableTerminal& failure) {
        std::fprintf(stderr, "rectifier: %s\n", failure.what());
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything is opened: a closed standard stream must not be given the
    // number of a pipe or a file that the program then writes as its output.
    rectifier::platform::holdClosedStandardStreams();
    // Output to a file grown to the size limit (ulimit -f) is a failed write, told in
    // one line and status 1, not a death by SIGXFSZ; a terminal has no such limit,
    // and the dialogue drawn on one ends by the signal as by any other.
    if (argc > 1 || ::isatty(STDOUT_FILENO) != 1) rectifier::platform::ignoreFileSizeLimit();
    // With arguments the program is a command; without, the dialogue as ever.
    if (argc > 1) return rectifier::runCommandOnStandardStreams(argc, argv);
    const auto session = startSession();
    rectifier::TextConsole console(session->devices());
    try {
        return session->finish(rectifier::runProgramReportingFault(console));
    } catch (const std::exception& failure) {
        // Nothing the calculator does fails this way (running out of memory would);
        // the terminal is still given back before the reason is told.
        session->finish(rectifier::ProgramEnd{});
        std::fprintf(stderr, "rectifier: %s\n", failure.what());
        return 1;
    }
}
