#pragma once
// What /proc tells of another process: its state letter and the processor time it
// has used, for the tests that check a program sleeps while it waits.

#include <sys/types.h>

#include <optional>

namespace rectifier::test_support {

struct ProcessState {
    char state = '?';
    long cpuTicks = 0;  // user and system time, in clock ticks
};

// The state of process `pid`; nothing once it is gone (reaped).
std::optional<ProcessState> processState(pid_t pid);

}  // namespace rectifier::test_support
