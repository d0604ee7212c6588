#pragma once
// Stand-ins for the console's devices in tests: keys from a queue, a display that
// records what it was asked to show, and a redirected output kept in a string.

#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/devices.hpp"
#include "console/screen_grid.hpp"

namespace rectifier::test_support {

// Hands out the queued keys in order, then reports the end of input.
class FakeKeySource : public KeySource {
public:
    FakeKeySource() = default;
    FakeKeySource(std::initializer_list<Key> keys) : keys_(keys) {}

    void add(Key key) { keys_.push_back(key); }
    void queue(std::initializer_list<Key> keys) { keys_.insert(keys_.end(), keys); }
    // Queues each byte as the character key that gives it.
    void type(std::string_view bytes) {
        for (const char byte : bytes) add(Key::character(static_cast<std::uint8_t>(byte)));
    }

    std::optional<Key> readKey() override {
        if (keys_.empty()) return std::nullopt;
        const Key key = keys_.front();
        keys_.pop_front();
        return key;
    }
    void discardWaitingKeys() override {
        keys_.clear();
        ++discards;
    }
    // Only when `givesWaitingCharacters` is set; otherwise every key is read alone.
    bool takeWaitingLine(std::string& typed) override {
        if (!givesWaitingCharacters) return false;
        while (!keys_.empty() && keys_.front().name == KeyName::Character && keys_.front().code >= 32 &&
               keys_.front().code != 127) {
            typed.push_back(static_cast<char>(keys_.front().code));
            keys_.pop_front();
        }
        const bool enter = !keys_.empty() && keys_.front() == Key::character(13);
        if (enter) keys_.pop_front();
        return enter;
    }
    bool givesWaitingCharacters = false;

    std::size_t waiting() const { return keys_.size(); }
    int discards = 0;

private:
    std::deque<Key> keys_;
};

// Records every refresh's cursor, every scroll hint and the bells.
class FakeDisplay : public Display {
public:
    void scrolled(int, int) override { ++scrolls; }
    void refresh(const ScreenGrid&, const CursorView& cursor) override { cursors.push_back(cursor); }
    void bell() override { ++bells; }

    std::vector<CursorView> cursors;
    int scrolls = 0;
    int bells = 0;
};

// A redirected standard output kept as its bytes.
class StringOutput : public ByteOutput {
public:
    void overflow(std::string_view data) override { bytes += data; }
    void flush() override { ++flushes; }

    std::string bytes;
    int flushes = 0;
};

// A redirected standard output that lends a buffer of its own, as the program's does,
// so that pieces are written in line and numbers made in place; a small one runs out
// of room often, and then the pieces go through overflow. Kept as its bytes.
class LendingStringOutput : public ByteOutput {
public:
    explicit LendingStringOutput(std::size_t size) : buffer_(size) { lendWhole(); }
    void overflow(std::string_view data) override {
        keepLent();
        bytes_ += data;
    }
    void flush() override { keepLent(); }
    // Everything written so far.
    const std::string& bytes() {
        keepLent();
        return bytes_;
    }

private:
    void keepLent() {
        bytes_.append(buffer_.data(), spaceStart());
        lendWhole();
    }
    void lendWhole() { lendSpace(buffer_.data(), buffer_.data() + buffer_.size()); }

    std::vector<char> buffer_;
    std::string bytes_;
};

}  // namespace rectifier::test_support
