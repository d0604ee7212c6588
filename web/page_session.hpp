#pragma once
// The devices of one run of the program in the page: the terminal's renderer
// drawing the grid into the page's terminal widget, and the widget's keys. The
// page is the console both ways: there is no redirected stream.

#include "console/devices.hpp"
#include "platform/renderer.hpp"
#include "platform/undo_log.hpp"
#include "web/page_keys.hpp"

namespace rectifier::web {

class PageSession {
public:
    // Starts on a blank widget.
    PageSession();

    ConsoleDevices devices();

private:
    platform::UndoLog undo_;  // nothing to give back: the page resets the widget itself
    platform::Renderer renderer_;
    PageKeys keys_;
};

// After the end of a run: shows the page's "start again" button and waits until
// it is pressed; the widget is then blank for the next run.
void waitForStartAgain();

}  // namespace rectifier::web
