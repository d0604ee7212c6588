#pragma once
// The keys of a redirected standard input: every byte is the key that gives that
// character, and each line end, CR, LF or CR LF, is one Enter.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/devices.hpp"

namespace rectifier::platform {

class StreamKeySource final : public KeySource {
public:
    // The bytes read from the descriptor at a time.
    static constexpr std::size_t blockSize = 64 * 1024;

    // Reads from `fd`, which stays open and owned by the caller.
    explicit StreamKeySource(int fd);

    std::optional<Key> readKey() override;
    void discardWaitingKeys() override;
    void takeWaitingCharacters(std::string& typed) override;

private:
    bool refill();

    int fd_;
    std::vector<std::uint8_t> buffer_;
    std::size_t position_ = 0;
    std::size_t length_ = 0;
    bool ended_ = false;
    bool afterCarriageReturn_ = false;
};

}  // namespace rectifier::platform
