#pragma once
// The built program as a child process with standard input from a file: how the
// batch tests start it and collect how it ended.

#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace rectifier::test_support {

struct Ended {
    int exitStatus = -1;  // 128 + the signal for a death by signal
    std::string standardError;
};

// Arranges the child's standard output; `fd` is the descriptor the caller passed.
using OutputSetUp = void (*)(posix_spawn_file_actions_t* actions, int fd);

struct Spawned {
    pid_t pid = -1;
    int errorFd = -1;  // the reading end of the child's standard error
};

// Starts the program with `arguments`, standard input from `inputPath`, the standard
// output that `setUpOutput` arranges, and standard error into a pipe.
Spawned spawnProgram(const std::string& inputPath, OutputSetUp setUpOutput, int outputFd = -1,
                     const std::vector<std::string>& arguments = {});

// Starts the program with standard input and output the descriptors given (-1:
// closed) and standard error into a pipe.
Spawned spawnProgramOn(int inputFd, int outputFd);

// Collects standard error and waits for the end.
Ended waitForEnd(const Spawned& child);

// Reads `fd` to its end and closes it.
std::string readToEnd(int fd);

// Standard output into the writing end of a pipe, which the caller keeps as `fd`.
void toPipe(posix_spawn_file_actions_t* actions, int fd);

struct BatchRun {
    std::string output;
    Ended ended;
};

// A whole run with standard output into a pipe: everything it wrote there, and its end.
BatchRun runBatch(const std::string& inputPath, const std::vector<std::string>& arguments = {});

}  // namespace rectifier::test_support
