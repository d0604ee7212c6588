#pragma once
// What the terminal is asked at start, before anything is drawn: whether it shows a
// two-byte UTF-8 character in one column (asked only where the locale does not say
// which set the terminal uses), and its cursor style (a DECRQSS query), to be
// restored at the end. The queries go out in one write, ended by a cursor position
// request that every terminal answers, so that the answers are known to be over
// when its report has come. Whatever the queries print is erased again. The answers
// are read as they come (awaited_answers.hpp), and the keys typed meanwhile kept.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/escape_tokenizer.hpp"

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
    // The answers tell the set to draw in: it was not asked, or both reports around
    // the character have come.
    bool characterSetKnown() const { return !askUtf8_ || columns_.size() >= 2; }
    std::optional<int> cursorStyle() const { return cursorStyle_; }
    // What the answers so far tell, and the bytes typed.
    TerminalAnswers answers() const;
    // The bytes typed so far, taken out of the reader; a sequence it still reads
    // stays in it.
    std::string takeTyped() { return std::exchange(typed_, {}); }

private:
    void take(const EscapeToken& token);

    bool askUtf8_;
    EscapeTokenizer tokenizer_{false};
    std::vector<int> columns_;
    std::optional<int> cursorStyle_;
    std::string typed_;
};

// The style of the first complete cursor style report in `bytes`, read as
// AnswerReader reads one; nothing without one. It allocates nothing: a fault's signal
// handler calls it.
std::optional<int> cursorStyleReportedIn(std::string_view bytes);
// Whether `bytes` hold a cursor style report or a position report (ESC [ row ;
// column R), which ends the answers the fault's handler waits for. It allocates
// nothing either.
bool answersEndIn(std::string_view bytes);

// The sequence that sets cursor style `style` (0 to 6).
std::string cursorStyleSequence(int style);

}  // namespace rectifier::platform
