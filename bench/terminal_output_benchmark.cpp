// The bytes the real renderer sends to the terminal for the commonest frames of a
// session, each beside the least such a frame can be sent with: a key typed at the
// end of a reply (its glyph), a cursor move (one cursor-position sequence), a
// Backspace (that move and the blanked cell) and a scroll of the text area (the new
// row's text). Counters: value (bytes sent), baseline (the least), ratio.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/code_page_866.hpp"
#include "console/line_editor.hpp"
#include "console/program_end.hpp"
#include "console/screen.hpp"
#include "platform/character_set.hpp"
#include "platform/renderer.hpp"

namespace rectifier {
namespace {

constexpr int replyRow = 9;        // below the circuit menu, as in the dialogue
constexpr int replyColumn = 3;     // after "? "
constexpr std::size_t typed = 40;  // keys typed before the keys measured
constexpr std::size_t measured = 30;

// Keys for one reply; before handing out each key it notes how many bytes the
// terminal has been sent, so that each frame's bytes can be told apart.
class ScriptedKeys final : public KeySource {
public:
    ScriptedKeys(std::vector<Key> keys, const std::size_t& sent) : keys_(std::move(keys)), sent_(sent) {}

    std::optional<Key> readKey() override {
        sentBeforeKey_.push_back(sent_);
        if (next_ == keys_.size()) return std::nullopt;
        return keys_[next_++];
    }
    void discardWaitingKeys() override {}
    // The bytes sent for the frames of keys first .. first + count - 1.
    std::size_t bytesForKeys(std::size_t first, std::size_t count) const {
        return sentBeforeKey_.at(first + count) - sentBeforeKey_.at(first);
    }

private:
    std::vector<Key> keys_;
    std::size_t next_ = 0;
    const std::size_t& sent_;
    std::vector<std::size_t> sentBeforeKey_;
};

// A console drawn by the real renderer on an 80 x 25 terminal that only counts.
struct CountedTerminal {
    explicit CountedTerminal(std::vector<Key> keysTyped)
        : keys(std::move(keysTyped), sent),
          renderer([this](std::string_view bytes) { sent += bytes.size(); }, platform::TerminalSize{}, undo),
          screen(ConsoleDevices::terminal(this->keys, renderer)) {}

    std::size_t sent = 0;
    ScriptedKeys keys;
    platform::UndoLog undo;
    platform::Renderer renderer;
    Screen screen;
};

// The bytes of the cursor-position sequence for a column of the reply's row.
double cursorMoveBytes(std::size_t column) {
    return static_cast<double>(("\x1b[" + std::to_string(replyRow) + ';' + std::to_string(column) + 'H').size());
}

// Types `typed` digits as a reply, then `then` `measured` times, and reports the bytes
// of those last frames per key beside `leastForKey(i)` summed.
template <typename Least>
void measureReplyKeys(benchmark::State& state, Key then, Least leastForKey) {
    std::vector<Key> keys(typed, Key::character('1'));
    keys.insert(keys.end(), measured, then);
    keys.push_back(Key::character(13));
    std::size_t bytes = 0;
    for (auto _ : state) {
        CountedTerminal terminal(keys);
        terminal.screen.setPosition({replyRow, 1});
        for (const char c : std::string("? ")) terminal.screen.writeChar(static_cast<std::uint8_t>(c));
        benchmark::DoNotOptimize(readReply(terminal.screen));
        bytes = terminal.keys.bytesForKeys(typed, measured);
    }
    double least = 0;
    for (std::size_t i = 0; i < measured; ++i) least += leastForKey(i);
    state.counters["value"] = static_cast<double>(bytes) / measured;
    state.counters["baseline"] = least / measured;
    state.counters["ratio"] = static_cast<double>(bytes) / least;
    state.SetLabel("bytes per key");
}

// A digit typed at the end of the reply: its one-byte glyph.
void keyTypedAtTheEndOfAReply(benchmark::State& state) {
    measureReplyKeys(state, Key::character('2'), [](std::size_t) { return 1.0; });
}
BENCHMARK(keyTypedAtTheEndOfAReply);

// The cursor one cell to the left: one cursor-position sequence.
void cursorMovedLeft(benchmark::State& state) {
    const std::size_t endColumn = replyColumn + typed;
    measureReplyKeys(state, Key::named(KeyName::Left),
                     [=](std::size_t i) { return cursorMoveBytes(endColumn - i - 1); });
}
BENCHMARK(cursorMovedLeft);

// Backspace at the end: the move to the last character and the blank over it.
void backspaceAtTheEnd(benchmark::State& state) {
    const std::size_t endColumn = replyColumn + typed;
    measureReplyKeys(state, Key::character(8), [=](std::size_t i) { return cursorMoveBytes(endColumn - i - 1) + 1; });
}
BENCHMARK(backspaceAtTheEnd);

// One row printed below a full text area, which scrolls it up, then the frame; the
// least is the new row's glyphs from its first to its last non-blank cell.
void textAreaScrolledByOneRow(benchmark::State& state) {
    const std::string_view row = "              ВЫПРЯМЛЕННОЕ НАПРЯЖЕНИЕ, V ? 12"_cp866;
    std::size_t bytes = 0;
    for (auto _ : state) {
        CountedTerminal terminal({});
        for (int filled = 0; filled < textAreaLastRow; ++filled) {
            terminal.screen.printItem(row, PrintSeparator::EndLine);
        }
        terminal.screen.refresh();
        const std::size_t before = terminal.sent;
        terminal.screen.printItem(row, PrintSeparator::EndLine);
        terminal.screen.refresh();
        bytes = terminal.sent - before;
    }
    const platform::TerminalCharacterSet utf8 = platform::TerminalCharacterSet::utf8();
    double least = 0;
    for (std::size_t i = row.find_first_not_of(' '); i < row.size(); ++i) {
        least += static_cast<double>(utf8.encode(static_cast<std::uint8_t>(row[i])).size());
    }
    state.counters["value"] = static_cast<double>(bytes);
    state.counters["baseline"] = least;
    state.counters["ratio"] = static_cast<double>(bytes) / least;
    state.SetLabel("bytes per scroll");
}
BENCHMARK(textAreaScrolledByOneRow);

}  // namespace
}  // namespace rectifier
