#include <cstdio>
#include <exception>

#include "app/entry.hpp"
#include "platform/terminal_session.hpp"

int main() {
    const auto session = rectifier::platform::TerminalSession::start();
    rectifier::TextConsole console(session->devices());
    try {
        return session->finish(rectifier::runToEnd(console));
    } catch (const std::exception& failure) {
        // Nothing the calculator does fails this way (running out of memory would);
        // the terminal is still given back before the reason is told.
        session->finish(rectifier::ProgramEnd{});
        std::fprintf(stderr, "rectifier: %s\n", failure.what());
        return 1;
    }
}
