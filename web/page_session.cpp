#include "web/page_session.hpp"

#include <emscripten.h>

#include <string_view>

namespace rectifier::web {

namespace {

// The renderer's bytes (UTF-8 text and the escape sequences it lists) to the widget;
// nonzero when the widget is so far behind that the program should wait for it.
EM_JS(int, writeToWidget, (const char* bytes, int size),
      { return Module.output.write(HEAPU8.slice(bytes, bytes + size)) ? 1 : 0; });

// Waits until the widget has shown most of what it was given.
EM_ASYNC_JS(void, waitForWidget, (), { await Module.output.drained(); });

EM_ASYNC_JS(void, offerStartAgain, (), { await Module.startAgain(); });

void showInWidget(std::string_view bytes) {
    if (writeToWidget(bytes.data(), static_cast<int>(bytes.size())) != 0) waitForWidget();
}

}  // namespace

PageSession::PageSession() : renderer_(showInWidget, platform::TerminalSize{screenHeight, screenWidth}, undo_) {}

ConsoleDevices PageSession::devices() { return ConsoleDevices::terminal(keys_, renderer_); }

void waitForStartAgain() { offerStartAgain(); }

}  // namespace rectifier::web
