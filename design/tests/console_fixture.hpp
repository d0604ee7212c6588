#pragma once
// Consoles for the design tests: replies typed from a string, and either standard
// output captured as bytes or the grid as the screen.

#include <optional>
#include <string>
#include <string_view>

#include "console/text_console.hpp"

namespace rectifier::testing {

// Types the bytes of a string, one key each (CR ends a reply); then the input ends.
class TypedKeys : public KeySource {
public:
    explicit TypedKeys(std::string_view bytes = {}) : bytes_(bytes) {}
    std::optional<Key> readKey() override {
        if (next_ == bytes_.size()) return std::nullopt;
        return Key::character(static_cast<std::uint8_t>(bytes_[next_++]));
    }
    void discardWaitingKeys() override {}

private:
    std::string bytes_;
    std::size_t next_ = 0;
};

class CapturedOutput : public ByteOutput {
public:
    void write(std::string_view bytes) override { bytes_ += bytes; }
    void flush() override {}
    std::string bytes_;
};

// Replies from a string, standard output redirected into `output`.
struct RedirectedConsole {
    explicit RedirectedConsole(std::string_view replies) : keys(replies) {}
    TypedKeys keys;
    CapturedOutput output;
    TextConsole console{ConsoleDevices{keys, nullptr, &output, false, false}};
};

// No keys and no display: the grid is the screen.
struct ScreenConsole {
    TypedKeys keys;
    TextConsole console{ConsoleDevices{keys, nullptr, nullptr, false, true}};

    // A row of the grid without its trailing blanks.
    std::string row(int r) const {
        std::string text = console.grid().rowText(r);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
};

}  // namespace rectifier::testing
