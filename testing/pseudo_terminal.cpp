#include "testing/pseudo_terminal.hpp"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "testing/poll_until.hpp"
#include "testing/program_paths.hpp"

namespace rectifier::test_support {

PseudoTerminal::PseudoTerminal(const std::function<void()>& child, const termios* settings) {
    winsize window{25, 80, 0, 0};
    pid_ = ::forkpty(&master_, nullptr, settings, &window);
    if (pid_ == 0) {
        // If this returned, a second copy of the test would run on, so the child leaves at once
        // with 127.
        child();
        ::_exit(127);
    }
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
}

PseudoTerminal::~PseudoTerminal() {
    // A child that waitForExit reaped is skipped: its number may belong to another process by now.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    hangUp();
}

void PseudoTerminal::execProgram(const std::function<void()>& prepare) {
    if (prepare) prepare();
    const std::string program = programPath();
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
}

void PseudoTerminal::type(std::string_view bytes) const {
    while (!bytes.empty()) {
        const ssize_t written = ::write(master_, bytes.data(), bytes.size());
        // A full terminal or an interrupted write is tried again at once; another error drops the
        // rest.
        if (written < 0 && errno != EAGAIN && errno != EINTR) return;
        if (written > 0) bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::size_t PseudoTerminal::typeWhatFits(std::string_view bytes) const {
    const ssize_t written = ::write(master_, bytes.data(), bytes.size());
    return written > 0 ? static_cast<std::size_t>(written) : 0;
}

bool PseudoTerminal::readWaiting() {
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(master_, buffer, sizeof buffer);
        if (count > 0) {
            output_.append(buffer, static_cast<std::size_t>(count));
            // The answer sees one read at a time, so a query split between two reads reaches it in
            // two pieces.
            if (answer_) type(answer_({buffer, static_cast<std::size_t>(count)}));
        } else {
            // An empty but open terminal gives EAGAIN. End of file or another error, such as
            // Linux's EIO after the last close, counts as closed.
            return count < 0 && (errno == EAGAIN || errno == EINTR);
        }
    }
}

const std::string& PseudoTerminal::output() {
    readWaiting();
    return output_;
}

std::size_t PseudoTerminal::waitFor(std::string_view text, std::size_t from, std::chrono::milliseconds deadline) {
    std::size_t found = std::string::npos;
    pollUntil(
        [&] {
            readWaiting();
            found = output_.find(text, from);
            return found != std::string::npos;
        },
        deadline);
    return found;
}

bool PseudoTerminal::waitForClose(std::chrono::milliseconds deadline) {
    return pollUntil([this] { return !readWaiting(); }, deadline);
}

std::optional<int> PseudoTerminal::waitForExit(std::chrono::milliseconds deadline) {
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child runs. The check on pid_ matters because -1
    // would mean whichever child ends first.
    if (pid_ <= 0 || !pollUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, deadline)) {
        return std::nullopt;
    }
    pid_ = -1;
    // The child's last bytes may still be waiting in the terminal.
    readWaiting();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void PseudoTerminal::hangUp() {
    if (master_ >= 0) ::close(master_);
    // Makes a second call harmless, as when the destructor follows an explicit hangUp.
    master_ = -1;
}

termios PseudoTerminal::settings() const {
    termios current{};
    ::tcgetattr(master_, &current);
    return current;
}

bool sameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && ::cfgetispeed(&a) == ::cfgetispeed(&b) &&
           ::cfgetospeed(&a) == ::cfgetospeed(&b);
}

}  // namespace rectifier::test_support
