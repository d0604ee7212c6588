#pragma once
// A console in one mode on fake devices: keys typed from a string, a display that
// records, standard output kept as bytes. The console is a TextConsole, as the
// design logic sees it, or the Screen that the console's own helpers share.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "console/screen.hpp"
#include "console/text_console.hpp"
#include "testing/fake_devices.hpp"

namespace rectifier::test_support {

inline const Screen& screenOf(const Screen& screen) { return screen; }
inline const Screen& screenOf(const TextConsole& console) { return console.screen(); }

template <typename Console>
struct FakeConsole {
    // Queues the bytes of `typed` as keys, one each (CR ends a reply).
    explicit FakeConsole(ConsoleMode mode, std::string_view typed = {}) : console(devices(mode)) { keys.type(typed); }

    FakeKeySource keys;
    FakeDisplay display;
    StringOutput output;
    Console console;

    const Screen& screen() const { return screenOf(console); }
    // A row of the grid without its trailing blanks.
    std::string row(int r) const {
        std::string text = screen().grid().rowText(r);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }

private:
    ConsoleDevices devices(ConsoleMode mode) {
        switch (mode) {
            case ConsoleMode::Terminal: return ConsoleDevices::terminal(keys, display);
            case ConsoleMode::OutputRedirected: return ConsoleDevices::outputRedirected(keys, display, output);
            case ConsoleMode::InputRedirected: return ConsoleDevices::inputRedirected(keys, display);
            case ConsoleMode::LineTerminal: return ConsoleDevices::lineTerminal(keys, output);
            case ConsoleMode::Batch: break;
        }
        return ConsoleDevices::batch(keys, output);
    }
};

// The same as a GoogleTest fixture.
template <typename Console, ConsoleMode mode>
struct FakeConsoleTest : ::testing::Test, FakeConsole<Console> {
    FakeConsoleTest() : FakeConsole<Console>(mode) {}
};

}  // namespace rectifier::test_support
