#pragma once
// The keys typed in the page's terminal widget: the bytes it hands over for each
// key press (the same forms an xterm sends) go through the terminal's key decoder.
// readKey() waits for them without blocking the browser: the wait suspends the
// program (Asyncify) and resumes it when a key comes, so the program flow reads
// as straight on as at a real terminal.

#include <optional>

#include "console/devices.hpp"
#include "platform/key_decoder.hpp"

namespace rectifier::web {

class PageKeys final : public KeySource {
public:
    // Forgets what was typed before the program started: a key pressed on the
    // "start again" button is no reply.
    PageKeys();

    std::optional<Key> readKey() override;
    void discardWaitingKeys() override;

private:
    void waitForBytes();

    platform::KeyDecoder decoder_;
};

}  // namespace rectifier::web
