#include "platform/terminal_probe.hpp"

#include <string_view>

#include "console/key.hpp"

namespace rectifier::platform {

namespace {

constexpr std::string_view saveCursor = "\x1b" "7";
constexpr std::string_view positionRequest = "\x1b[6n";
constexpr std::string_view twoByteCharacter = "\xc3\xa9";  // é: one column in UTF-8, two in an 8-bit set
constexpr std::string_view cursorStyleRequest = "\x1bP$q q\x1b\\";
// Back where the cursor was, and whatever the queries printed erased from there.
constexpr std::string_view restoreCursorAndErase = "\x1b" "8\x1b[K";

// The longest answer kept; a longer one is not an answer to these queries.
constexpr std::size_t longestAnswer = 24;

// More columns than any terminal has.
constexpr int largestColumn = 99999;

// The column of a position report ESC [ row ; column R held in `report` without
// its final byte; nothing when it has another form.
std::optional<int> reportedColumn(std::string_view report) {
    const std::size_t separator = report.find(';');
    if (report.size() < 5 || separator == std::string_view::npos || separator < 3 ||
        separator + 1 == report.size()) {
        return std::nullopt;
    }
    int column = 0;
    for (std::size_t i = 2; i < report.size(); ++i) {
        const char c = report[i];
        if (i == separator) continue;
        if (c < '0' || c > '9') return std::nullopt;
        if (i > separator) column = column * 10 + (c - '0');
        if (column > largestColumn) return std::nullopt;
    }
    return column;
}

// The style of a cursor style report ESC P 1 $ r Ps SP q held in `report` without its
// string terminator; nothing for any other form, an invalid request among them.
std::optional<int> reportedCursorStyle(std::string_view report) {
    constexpr std::string_view head = "\x1bP1$r";
    constexpr std::string_view tail = " q";
    if (report.size() != head.size() + 1 + tail.size() || !report.starts_with(head) || !report.ends_with(tail)) {
        return std::nullopt;
    }
    const char style = report[head.size()];
    if (style < '0' || style > '6') return std::nullopt;
    return style - '0';
}

}  // namespace

std::string terminalQueries(bool askUtf8) {
    std::string queries(saveCursor);
    if (askUtf8) {
        queries += positionRequest;
        queries += twoByteCharacter;
        queries += positionRequest;
    }
    queries += cursorStyleRequest;
    queries += positionRequest;
    queries += restoreCursorAndErase;
    return queries;
}

int positionReportsAskedFor(bool askUtf8) { return askUtf8 ? 3 : 1; }

void AnswerReader::feed(std::uint8_t byte) {
    switch (state_) {
        case State::Ground: ground(byte); break;
        case State::Escape: escape(byte); break;
        case State::Csi: csi(byte); break;
        case State::ControlString: controlString(byte); break;
        case State::StringEscape:
            if (byte == '\\') {
                finishControlString();
            } else {  // the string was cut short: dropped, and the ESC begins anew
                state_ = State::Escape;
                pending_.assign(1, static_cast<char>(escapeCode));
                escape(byte);
            }
            break;
    }
}

void AnswerReader::ground(std::uint8_t byte) {
    if (byte == escapeCode) {
        state_ = State::Escape;
        pending_.assign(1, static_cast<char>(byte));
    } else {
        typed_ += static_cast<char>(byte);
    }
}

// After ESC: a position report begins with '[', a control string with 'P' or ']'.
void AnswerReader::escape(std::uint8_t byte) {
    if (byte == '[') {
        state_ = State::Csi;
    } else if (byte == 'P' || byte == ']') {
        state_ = State::ControlString;
    } else {
        notAnAnswer(byte);
        return;
    }
    pending_ += static_cast<char>(byte);
}

// Inside ESC [: digits and ';' up to 'R'. Any other sequence is a key: typed.
void AnswerReader::csi(std::uint8_t byte) {
    if (((byte >= '0' && byte <= '9') || byte == ';') && pending_.size() < longestAnswer) {
        pending_ += static_cast<char>(byte);
        return;
    }
    const std::optional<int> column = byte == 'R' ? reportedColumn(pending_) : std::nullopt;
    if (column) {
        columns_.push_back(*column);
        state_ = State::Ground;
    } else if (byte >= 0x40 && byte <= 0x7E) {
        typed_ += pending_;
        typed_ += static_cast<char>(byte);
        state_ = State::Ground;
    } else {
        notAnAnswer(byte);
    }
}

// Inside a control string, up to its terminator, ESC \ (or BEL, for other answers);
// what is longer than any answer is still read to its end, and dropped.
void AnswerReader::controlString(std::uint8_t byte) {
    if (byte == escapeCode) {
        state_ = State::StringEscape;
    } else if (byte == bellCode) {
        state_ = State::Ground;  // an answer of another kind: a cursor style report ends with ST
    } else if (pending_.size() <= longestAnswer) {
        pending_ += static_cast<char>(byte);
    }
}

void AnswerReader::finishControlString() {
    if (const auto style = reportedCursorStyle(pending_)) cursorStyle_ = style;
    state_ = State::Ground;
}

// The bytes read as the start of an answer are typed after all, and `byte` is read
// afresh.
void AnswerReader::notAnAnswer(std::uint8_t byte) {
    typed_ += pending_;
    state_ = State::Ground;
    ground(byte);
}

bool AnswerReader::complete() const {
    return static_cast<int>(columns_.size()) >= positionReportsAskedFor(askUtf8_);
}

TerminalAnswers AnswerReader::answers() const {
    TerminalAnswers answers{.showsUtf8 = std::nullopt, .cursorStyle = cursorStyle_, .typed = typed_};
    if (askUtf8_ && columns_.size() >= 2) answers.showsUtf8 = columns_[1] - columns_[0] != 2;
    if (state_ == State::Escape || state_ == State::Csi) answers.typed += pending_;
    return answers;
}

std::optional<int> cursorStyleReportedIn(std::string_view bytes) {
    constexpr std::string_view introducer = "\x1bP1$r";
    constexpr std::string_view terminator = "\x1b\\";
    for (std::size_t start = bytes.find(introducer); start != std::string_view::npos;
         start = bytes.find(introducer, start + 1)) {
        const std::size_t end = bytes.find(terminator, start + 1);
        if (end == std::string_view::npos) return std::nullopt;
        if (const auto style = reportedCursorStyle(bytes.substr(start, end - start))) return style;
    }
    return std::nullopt;
}

bool answersEndIn(std::string_view bytes) {
    if (cursorStyleReportedIn(bytes)) return true;
    for (std::size_t start = bytes.find("\x1b["); start != std::string_view::npos;
         start = bytes.find("\x1b[", start + 1)) {
        const std::size_t end = bytes.find('R', start);
        if (end != std::string_view::npos && reportedColumn(bytes.substr(start, end - start))) return true;
    }
    return false;
}

std::string cursorStyleSequence(int style) { return "\x1b[" + std::to_string(style) + " q"; }

}  // namespace rectifier::platform
