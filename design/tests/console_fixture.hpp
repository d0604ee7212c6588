#pragma once
// Consoles for the design tests: replies typed from a string, and either standard
// output captured as bytes or the grid as the screen.

#include <optional>
#include <string>
#include <string_view>

#include "console/tests/fakes.hpp"
#include "console/text_console.hpp"

namespace rectifier::testing {

// Types the bytes of a string, one key each (CR ends a reply); then the input ends.
struct TypedKeys : testing_fakes::FakeKeySource {
    explicit TypedKeys(std::string_view bytes = {}) { type(bytes); }
};

// Replies from a string, standard output redirected into `output`.
struct RedirectedConsole {
    explicit RedirectedConsole(std::string_view replies) : keys(replies) {}
    TypedKeys keys;
    testing_fakes::StringOutput output;
    TextConsole console{ConsoleDevices{keys, nullptr, &output, false, false}};
};

// No keys and no display: the grid is the screen.
struct ScreenConsole {
    TypedKeys keys;
    TextConsole console{ConsoleDevices{keys, nullptr, nullptr, false, true}};

    // A row of the grid without its trailing blanks.
    std::string row(int r) const { return testing_fakes::shownRow(console.grid(), r); }
};

}  // namespace rectifier::testing
