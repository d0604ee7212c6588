#pragma once
// The keys typed on the terminal: bytes read as they come, decoded with the
// steady clock (a lone Esc after a short wait), handed out one at a time. Keys
// typed while the program computes stay queued for the next reply.

#include <functional>
#include <optional>
#include <string_view>

#include "console/devices.hpp"
#include "platform/awaited_answers.hpp"
#include "platform/key_decoder.hpp"

namespace rectifier::platform {

class TerminalKeySource final : public KeySource {
public:
    // Reads terminal `fd` (raw mode, owned by the caller), whose keys come in
    // `characterSet`. `wakeFd` becomes readable when a signal waits;
    // `actOnSignals` is then called, and before every key: it may throw ProgramEnd.
    // While `holdKeys` says so (the window is too small to show what they do), no key
    // is handed out: they wait for the window to grow, but for a Ctrl-C among them,
    // the break, which must end the program even where nothing can be seen.
    // `onEnding` is called once the key that ends the program is awaited.
    TerminalKeySource(int fd, int wakeFd, std::function<void()> actOnSignals,
                      TerminalCharacterSet characterSet = TerminalCharacterSet::utf8(),
                      std::function<bool()> holdKeys = {}, std::function<void()> onEnding = {});

    // The next key. The end of the terminal's input (its window closed) ends the
    // program as a hangup does: throws ProgramEnd for SIGHUP.
    std::optional<Key> readKey() override;
    // Forgets every key typed but not yet read, including what the terminal still
    // holds. It does not wait: a key typed once this has returned is kept.
    void discardWaitingKeys() override;
    // Pauses for typedAheadMs, forgets every key typed until then and waits for one,
    // whatever the window's size.
    std::optional<Key> readKeyToEnd() override;
    // Takes what has been typed, without waiting, and keeps it for readKey(); for
    // while the program waits on its output. True when a Ctrl-C is among it, so
    // that an output that stays stalled need not hold it back. Beyond
    // heldKeysLimit keys it takes nothing: the terminal holds the rest, and holds
    // back the typist, until the program reads keys again.
    bool takeTypedBytes();
    // Keeps `bytes`, typed and read elsewhere (while the terminal was asked at
    // start), as the next keys; true when a Ctrl-C is among them.
    bool keepTyped(std::string_view bytes);
    // The bytes read pass through `answers` (owned by the caller) while they are
    // awaited: the terminal's answers to the start-up queries are no keys.
    void readAnswersAlong(AwaitedAnswers& answers) { answers_ = &answers; }
    bool hasRoomForKeys() const { return decoder_.waitingKeys() < heldKeysLimit; }
    // More than any reply, and a few KiB of memory.
    static constexpr std::size_t heldKeysLimit = 4096;
    int fd() const { return fd_; }

private:
    bool keysHeld() const;
    void waitForBytes();
    void waitWhileHeld();
    bool readAvailableBytes();
    void drainTerminal();
    bool keepRead(std::string_view bytes);
    int millisecondsToWait() const;

    int fd_;
    int wakeFd_;
    std::function<void()> actOnSignals_;
    std::function<bool()> holdKeys_;
    std::function<void()> onEnding_;
    KeyDecoder decoder_;
    AwaitedAnswers* answers_ = nullptr;  // while answers may still come
    bool breakWaiting_ = false;          // a Ctrl-C is among the keys read and not discarded
    bool ending_ = false;                // the key that ends the program is awaited
};

}  // namespace rectifier::platform
