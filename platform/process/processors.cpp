#include "platform/process/processors.hpp"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace rectifier::platform {

int usableProcessorCount() noexcept {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (::sched_getaffinity(0, sizeof mask, &mask) == 0) return std::max(CPU_COUNT(&mask), 1);
#endif
    return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1U));
}

}  // namespace rectifier::platform
