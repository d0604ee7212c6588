#pragma once
// A process that ends by a signal or by _exit skips the exit handlers in which a
// coverage build writes its line counts; such an end calls flushCoverage() first, so
// that the coverage preset counts what those processes ran. Elsewhere it does nothing.

extern "C" void __gcov_dump(void) __attribute__((weak));

namespace rectifier::platform {

inline void flushCoverage() {
    if (__gcov_dump != nullptr) __gcov_dump();
}

}  // namespace rectifier::platform
