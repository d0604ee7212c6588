#include "web/page_session.hpp"

#include <emscripten.h>

#include <string_view>

namespace rectifier::web {

namespace {

// The renderer's bytes (UTF-8 text and the escape sequences it lists) to the widget.
EM_JS(void, writeToWidget, (const char* bytes, int size), {
    Module.terminal.write(HEAPU8.slice(bytes, bytes + size));
});

EM_ASYNC_JS(void, offerStartAgain, (), { await Module.startAgain(); });

void showInWidget(std::string_view bytes) {
    writeToWidget(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace

PageSession::PageSession()
    : renderer_(showInWidget, platform::TerminalSize{screenHeight, screenWidth}, undo_) {}

ConsoleDevices PageSession::devices() {
    return ConsoleDevices::terminal(keys_, renderer_);
}

void waitForStartAgain() { offerStartAgain(); }

}  // namespace rectifier::web
