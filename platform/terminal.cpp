/*
 * Switches a terminal to raw mode and back, reads its size and writes to it. The settings found
 * are kept in one member, which the undo log's entry puts back. A write that fails for good bars
 * all later ones.
 */
#include "platform/terminal.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/blocking_io.hpp"

namespace rectifier::platform {

Terminal::Terminal(int fd, bool owned) : fd_(fd), owned_(owned) {}

Terminal::~Terminal() {
    // Undone before the close, because the recorded restore still needs the open descriptor.
    undo_.undoAll();
    if (owned_) {
        ::close(fd_);
    }
}

termios rawSettings(const termios& found, bool keysFromTerminal) {
    termios raw = found;
    raw.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~tcflag_t(OPOST);
    raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | IEXTEN);
    if (keysFromTerminal) {
        raw.c_lflag &= ~tcflag_t(ISIG);
    }
    raw.c_cflag &= ~tcflag_t(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

bool Terminal::enterRawMode(bool keysFromTerminal) {
    // A second call must not read the settings again: it would take raw ones for those to restore.
    if (!raw_) {
        if (::tcgetattr(fd_, &found_) != 0) {
            return false;
        }
        raw_ = true;
        undo_.record("terminal settings", [this] {
            ::tcsetattr(fd_, TCSANOW, &found_);
            raw_ = false;
        });
    }
    // Built from the settings found, not the current ones, so a later call with false brings back
    // ISIG if it was set.
    const termios raw = rawSettings(found_, keysFromTerminal);
    return ::tcsetattr(fd_, TCSANOW, &raw) == 0;
}

bool Terminal::readable() const {
    const int flags = ::fcntl(fd_, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_WRONLY;
}

TerminalSize Terminal::size() const {
    winsize window{};
    if (::ioctl(fd_, TIOCGWINSZ, &window) != 0 || window.ws_row == 0 || window.ws_col == 0) {
        return {};
    }
    return {window.ws_row, window.ws_col};
}

bool Terminal::write(std::string_view bytes) {
    if (gone_) {
        return false;
    }
    int result = writeAll(fd_, bytes, interruptions_);
    if (result == gaveUp) {
        ::tcflush(fd_, TCOFLUSH);  // a terminal that reads nothing: the restore comes first
        result = writeAll(fd_, bytes, interruptions_);
    }
    gone_ = result != 0;
    return !gone_;
}

}  // namespace rectifier::platform
