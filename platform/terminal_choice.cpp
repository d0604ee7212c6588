#include "platform/terminal_choice.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

namespace rectifier::platform {

namespace {

constexpr const char* controllingTerminal = "/dev/tty";

// Whether `fd` was opened so that it can be used for `use`.
bool openedFor(int fd, TerminalUse use) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return false;
    const int mode = flags & O_ACCMODE;
    // The access mode is a value, not separate bits, so it is compared whole.
    return mode == O_RDWR || mode == (use == TerminalUse::Drawing ? O_WRONLY : O_RDONLY);
}

std::unique_ptr<Terminal> openedByPath(const char* path) {
    // O_NOCTTY keeps this open from giving the process a controlling terminal.
    const int fd = ::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
    return fd < 0 ? nullptr : std::make_unique<Terminal>(fd, true);
}

}  // namespace

std::unique_ptr<Terminal> openTerminalOf(int fd, TerminalUse use) {
    if (openedFor(fd, use)) {
        return std::make_unique<Terminal>(fd, false);
    }
    std::array<char, 256> name{};
    std::string reason = "standard " + std::string(fd == STDIN_FILENO ? "input" : "output") +
                         " is a terminal not open for " + (use == TerminalUse::Drawing ? "writing" : "reading");
    if (::ttyname_r(fd, name.data(), name.size()) == 0) {
        if (auto terminal = openedByPath(name.data())) return terminal;
        reason = std::string("cannot open ") + name.data() + ": " + std::strerror(errno);
    }
    if (auto terminal = openedByPath(controllingTerminal)) return terminal;
    throw NoUsableTerminal("no usable terminal: " + reason + ", and no controlling terminal");
}

bool sameTerminal(int first, int second) {
    struct stat a {};
    struct stat b {};
    return ::fstat(first, &a) == 0 && ::fstat(second, &b) == 0 && S_ISCHR(a.st_mode) && a.st_rdev == b.st_rdev;
}

}  // namespace rectifier::platform
