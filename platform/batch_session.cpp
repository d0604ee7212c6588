// Batch mode: code page 866 bytes in and out, whatever the locale says.

#include "platform/console_sessions.hpp"
#include "platform/stream_session.hpp"

namespace rectifier::platform {

namespace {

class BatchSession final : public StreamSession {
public:
    BatchSession() : StreamSession(false) {
        useStreamOutput();
        useStreamKeys();
    }

    ConsoleDevices devices() override { return ConsoleDevices::batch(*keys_, *output_); }
};

}  // namespace

std::unique_ptr<TerminalSession> startBatchSession() { return std::make_unique<BatchSession>(); }

}  // namespace rectifier::platform
