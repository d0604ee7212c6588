#include "platform/terminal_probe.hpp"

#include <string_view>

#include "console/key.hpp"

namespace rectifier::platform {

namespace {

constexpr std::string_view saveCursor =
    "\x1b"
    "7";
constexpr std::string_view positionRequest = "\x1b[6n";
constexpr std::string_view twoByteCharacter = "\xc3\xa9";  // é: one column in UTF-8, two in an 8-bit set
constexpr std::string_view cursorStyleRequest = "\x1bP$q q\x1b\\";
// Back where the cursor was, and whatever the queries printed erased from there.
constexpr std::string_view restoreCursorAndErase =
    "\x1b"
    "8\x1b[K";

// The longest answer kept; a longer one is not an answer to these queries.
constexpr std::size_t longestAnswer = 24;

// More columns than any terminal has.
constexpr int largestColumn = 99999;

// The column of a position report ESC [ row ; column R held in `report` without
// its final byte; nothing when it has another form.
std::optional<int> reportedColumn(std::string_view report) {
    const std::size_t separator = report.find(';');
    if (report.size() < 5 || separator == std::string_view::npos || separator < 3 || separator + 1 == report.size()) {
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
    for (const EscapeToken& token : tokenizer_.feed(byte)) take(token);
}

// A position report (ESC [ row ; column R, no longer than longestAnswer before its R)
// and a cursor style report ended by ST are answers; any other control string is
// dropped, and every other token typed as it came.
void AnswerReader::take(const EscapeToken& token) {
    using Kind = EscapeToken::Kind;
    if (token.kind == Kind::Csi && token.final == 'R' && token.raw.size() <= longestAnswer + 1) {
        if (const auto column = reportedColumn(std::string_view(token.raw).substr(0, token.raw.size() - 1))) {
            columns_.push_back(*column);
            return;
        }
    }
    if (token.kind == Kind::ControlString) {
        if (token.final != bellCode) {
            if (const auto style = reportedCursorStyle(token.raw)) cursorStyle_ = style;
        }
        return;
    }
    if (token.kind == Kind::StringCutShort) return;
    typed_ += token.raw;
}

bool AnswerReader::complete() const { return static_cast<int>(columns_.size()) >= positionReportsAskedFor(askUtf8_); }

TerminalAnswers AnswerReader::answers() const {
    TerminalAnswers answers{.showsUtf8 = std::nullopt, .cursorStyle = cursorStyle_, .typed = typed_};
    if (askUtf8_ && columns_.size() >= 2) answers.showsUtf8 = columns_[1] - columns_[0] != 2;
    if (!tokenizer_.inControlString()) answers.typed += tokenizer_.held();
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
