#include "testing/program_process.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testing/program_paths.hpp"
#include "testing/read_all.hpp"

extern char** environ;

namespace rectifier::test_support {

std::string readToEnd(int fd) {
    std::string bytes = readAll(fd);
    ::close(fd);
    return bytes;
}

namespace {

// Starts the program with `arguments`, the standard input that `setUpInput` arranges,
// the standard output that `setUpOutput` arranges and standard error into a pipe.
template <typename InputSetUp>
Spawned spawnWith(InputSetUp setUpInput, OutputSetUp setUpOutput, int outputFd,
                  const std::vector<std::string>& arguments) {
    const std::string program = programPath();
    int errorPipe[2];
    // A failure here or in posix_spawn gives pid -1 and errorFd -1.
    if (::pipe(errorPipe) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    setUpInput(&actions);
    setUpOutput(&actions, outputFd);
    // File actions run in the order they were added, so the copy to descriptor 2 must precede the
    // closing of the pipe's own ends.
    posix_spawn_file_actions_adddup2(&actions, errorPipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, errorPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errorPipe[1]);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent's writing end is closed next, since reading errorPipe[0] would never reach end of
    // file while it stayed open.
    posix_spawn_file_actions_destroy(&actions);
    ::close(errorPipe[1]);
    if (spawned != 0) {
        ::close(errorPipe[0]);
        return {};
    }
    return {child, errorPipe[0]};
}

}  // namespace

Spawned spawnProgram(const std::string& inputPath, OutputSetUp setUpOutput, int outputFd,
                     const std::vector<std::string>& arguments) {
    return spawnWith(
        [&](posix_spawn_file_actions_t* actions) {
            posix_spawn_file_actions_addopen(actions, STDIN_FILENO, inputPath.c_str(), O_RDONLY, 0);
        },
        setUpOutput, outputFd, arguments);
}

Spawned spawnProgramOn(int inputFd, int outputFd) {
    return spawnWith(
        [&](posix_spawn_file_actions_t* actions) {
            if (inputFd < 0) posix_spawn_file_actions_addclose(actions, STDIN_FILENO);
            else posix_spawn_file_actions_adddup2(actions, inputFd, STDIN_FILENO);
        },
        [](posix_spawn_file_actions_t* actions, int fd) {
            if (fd < 0) posix_spawn_file_actions_addclose(actions, STDOUT_FILENO);
            else posix_spawn_file_actions_adddup2(actions, fd, STDOUT_FILENO);
        },
        outputFd, {});
}

Ended waitForEnd(const Spawned& child) {
    Ended ended;
    // Standard error is drained before the wait: a child blocked on a full pipe would never end.
    ended.standardError = readToEnd(child.errorFd);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    // An exit status of 3 stays 3; a death by SIGKILL (9) gives 137.
    ended.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return ended;
}

void toPipe(posix_spawn_file_actions_t* actions, int fd) {
    posix_spawn_file_actions_adddup2(actions, fd, STDOUT_FILENO);
}

BatchRun runBatch(const std::string& inputPath, const std::vector<std::string>& arguments) {
    int ends[2];
    // Close-on-exec keeps these two descriptors out of the child; the copy that toPipe makes at
    // descriptor 1 does not inherit the flag.
    if (::pipe2(ends, O_CLOEXEC) != 0) return {};
    const Spawned child = spawnProgram(inputPath, toPipe, ends[1], arguments);
    ::close(ends[1]);
    BatchRun run;
    run.output = readToEnd(ends[0]);
    // After a failed spawn the output is empty and the exit status stays -1.
    if (child.pid > 0) run.ended = waitForEnd(child);
    return run;
}

}  // namespace rectifier::test_support
