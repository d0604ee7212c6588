#pragma once
// The keys of a redirected standard input: every byte is the key that gives that
// character, and each line end, CR, LF or CR LF, is one Enter.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "console/devices.hpp"
#include "platform/blocking_io.hpp"

namespace rectifier::platform {

class StreamKeySource final : public KeySource {
public:
    // The bytes read from the descriptor at a time.
    static constexpr std::size_t blockSize = 64 * 1024;

    // Reads from `fd`, which stays open and owned by the caller. Before each read
    // the signals waiting on `interruptions` are acted on; when no byte is ready,
    // `beforeWaiting` is called (to write out what a reader of the output waits
    // for) and the wait watches `interruptions` too.
    explicit StreamKeySource(int fd, Interruptions interruptions = {}, std::function<void()> beforeWaiting = {});

    // The next key; nothing at the end of the input, and nothing, the input going on,
    // when the signals' callback gives up a wait. A failed read ends the program
    // (throws ProgramEnd) and is kept for failure().
    std::optional<Key> readKey() override;
    void discardWaitingKeys() override;
    bool takeWaitingLine(std::string& typed) override;
    // The errno of the read that failed, or 0.
    int failure() const { return failure_; }

private:
    bool refill();
    bool waitForBytes();

    int fd_;
    Interruptions interruptions_;
    std::function<void()> beforeWaiting_;
    // Left unfilled: a short input touches only the pages its bytes are read into.
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t position_ = 0;
    std::size_t length_ = 0;
    bool ended_ = false;
    bool afterCarriageReturn_ = false;
    int failure_ = 0;
};

}  // namespace rectifier::platform
