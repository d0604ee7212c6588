// The calculator in a web page: the same program as at the terminal, run again
// from the title each time its end is followed by "start again", since the page
// has no system to return to.

#include <cstdio>
#include <exception>

#include "app/entry.hpp"
#include "web/page_session.hpp"

int main() {
    for (;;) {
        try {
            rectifier::web::PageSession session;
            rectifier::TextConsole console(session.devices());
            rectifier::runProgramReportingFault(console);
        } catch (const std::exception& failure) {
            // Nothing the calculator does fails this way (running out of memory would).
            std::fprintf(stderr, "rectifier: %s\n", failure.what());
            return 1;
        }
        rectifier::web::waitForStartAgain();
    }
}
