#pragma once
// The one wait of the tests that watch another process: ask again and again, with a
// short sleep between, until the answer is yes or the deadline has passed.

#include <chrono>
#include <functional>

namespace rectifier::test_support {

// True as soon as `ready` holds (asked at least once); false once `deadline` has passed.
bool pollUntil(const std::function<bool()>& ready, std::chrono::milliseconds deadline = std::chrono::seconds(10),
               std::chrono::milliseconds interval = std::chrono::milliseconds(5));

}  // namespace rectifier::test_support
