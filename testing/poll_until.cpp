/*
 * Repeats a check, sleeping between tries, until it holds or time runs out.
 */
#include "testing/poll_until.hpp"

#include <thread>

namespace rectifier::test_support {

bool pollUntil(const std::function<bool()>& ready, std::chrono::milliseconds deadline,
               std::chrono::milliseconds interval) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!ready()) {
        // Tested only after a failed check, so even a zero deadline allows one.
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(interval);
    }
    return true;
}

}  // namespace rectifier::test_support
