#pragma once
// What the terminal answers at start, before anything is drawn: whether it shows a
// two-byte UTF-8 character in one column (asked only where the locale does not say
// which set the terminal uses), and its cursor style (a DECRQSS query), to be
// restored at the end. The queries go out in one write, ended by a cursor position
// request that every terminal answers, so that one which knows no cursor style query
// costs no wait; a terminal that answers nothing costs a short deadline. Whatever
// the queries print is erased again, and the keys typed meanwhile are kept.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rectifier::platform {

struct TerminalAnswers {
    std::optional<bool> showsUtf8;   // nothing when not asked or not answered
    std::optional<int> cursorStyle;  // the DECSCUSR number, 0 to 6, when answered
    std::string typed;               // the other bytes that came meanwhile, in order
};

// The bytes that ask, for `askUtf8` with the UTF-8 character between two position
// requests; how many position reports they ask for.
std::string terminalQueries(bool askUtf8);
int positionReportsAskedFor(bool askUtf8);

// Reads the answers out of the bytes that come from the terminal: cursor position
// reports (ESC [ row ; column R) and one cursor style report (ESC P 1 $ r Ps SP q
// ESC \), taken only in exactly that form with Ps from 0 to 6. Any other control
// string is dropped whole; every other byte is typed.
class AnswerReader {
public:
    explicit AnswerReader(bool askUtf8) : askUtf8_(askUtf8) {}

    void feed(std::uint8_t byte);
    // Every position report asked for has come.
    bool complete() const;
    // What the answers so far tell, and the bytes typed.
    TerminalAnswers answers() const;

private:
    enum class State : std::uint8_t { Ground, Escape, Csi, ControlString, StringEscape };
    void ground(std::uint8_t byte);
    void escape(std::uint8_t byte);
    void csi(std::uint8_t byte);
    void controlString(std::uint8_t byte);
    void finishControlString();
    void notAnAnswer(std::uint8_t byte);

    bool askUtf8_;
    State state_ = State::Ground;
    std::string pending_;  // the sequence read so far
    std::vector<int> columns_;
    std::optional<int> cursorStyle_;
    std::string typed_;
};

// Asks terminal `fd` and reads its answers from `readFd` (the same terminal) until all
// have come, `deadlineMs` has passed or a signal waits on `wakeFd`.
TerminalAnswers askTerminal(int fd, int readFd, int wakeFd, bool askUtf8, int deadlineMs);

// The sequence that sets cursor style `style` (0 to 6).
std::string cursorStyleSequence(int style);

}  // namespace rectifier::platform
