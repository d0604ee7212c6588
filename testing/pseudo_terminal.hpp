#pragma once
// A child process on a pseudo-terminal of its own, its controlling terminal: the
// test types on the other side and keeps every byte the child writes there.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rectifier::test_support {

class PseudoTerminal {
public:
    // Forks a child on a new 80 x 25 pseudo-terminal (with `settings`, if given)
    // that runs `child`, which must not return: it execs or exits.
    explicit PseudoTerminal(const std::function<void()>& child, const termios* settings = nullptr);
    // Ends the child if it still runs, and closes the terminal.
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // In the child: runs `prepare` (environment, streams), then becomes the built program.
    [[noreturn]] static void execProgram(const std::function<void()>& prepare = {});

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    int master() const { return master_; }

    void type(std::string_view bytes) const;
    // Types what the terminal takes without waiting: how many of `bytes` that is.
    std::size_t typeWhatFits(std::string_view bytes) const;
    // Everything the child has written so far.
    const std::string& output();
    // From now on, every piece the child writes is handed to `answer` as it is read,
    // and what that returns is typed: a terminal's answers to the child's queries.
    void answerWith(std::function<std::string(std::string_view)> answer) { answer_ = std::move(answer); }
    // Reads until `text` stands at or after `from`: where it begins, or npos after the deadline.
    std::size_t waitFor(std::string_view text, std::size_t from = 0,
                        std::chrono::milliseconds deadline = std::chrono::seconds(10));
    // Reads until every process has let go of the terminal; false after the deadline.
    bool waitForClose(std::chrono::milliseconds deadline = std::chrono::seconds(10));
    // The child's end: its exit status, 128 + the signal that killed it; nothing
    // if it still runs at the deadline.
    std::optional<int> waitForExit(std::chrono::milliseconds deadline = std::chrono::seconds(10));
    // Closes the test's side, as closing the window does.
    void hangUp();
    // The terminal's settings as they stand.
    termios settings() const;

private:
    // Keeps what has come; false once the other side is closed.
    bool readWaiting();

    int master_ = -1;
    pid_t pid_ = -1;
    std::string output_;
    std::function<std::string(std::string_view)> answer_;
};

// Whether two settings agree in every flag, control character and speed.
bool sameSettings(const termios& a, const termios& b);

}  // namespace rectifier::test_support
