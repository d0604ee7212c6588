#include "app/entry.hpp"
#include "platform/terminal_session.hpp"

int main() {
    const auto session = rectifier::platform::TerminalSession::start();
    rectifier::TextConsole console(session->devices());
    return session->finish(rectifier::runToEnd(console));
}
