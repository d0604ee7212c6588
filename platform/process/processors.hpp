#pragma once
// The processors this process may run on.

namespace rectifier::platform {

// How many processors this process may run on: those of its affinity mask (taskset,
// a container's CPU set), not the machine's; at least 1.
int usableProcessorCount() noexcept;

}  // namespace rectifier::platform
