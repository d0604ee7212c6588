// Random bytes from a terminal into the reader of its answers at start: a cursor
// style is only ever one the end may send back, what is typed are bytes that came,
// in their order, and bytes without an ESC are all typed as they came.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/terminal_probe.hpp"
#include "testing/fuzz_require.hpp"

using rectifier::platform::AnswerReader;
using rectifier::platform::TerminalAnswers;
using rectifier::test_support::require;

// The first byte chooses whether the UTF-8 character was asked about.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    AnswerReader reader((data[0] & 1) != 0);
    const std::string_view sent(reinterpret_cast<const char*>(data + 1), size - 1);
    for (const char byte : sent) reader.feed(static_cast<std::uint8_t>(byte));
    const TerminalAnswers answers = reader.answers();
    require(!answers.cursorStyle || (*answers.cursorStyle >= 0 && *answers.cursorStyle <= 6));
    std::size_t at = 0;
    for (const char byte : answers.typed) {
        at = sent.find(byte, at);
        require(at != std::string_view::npos);
        ++at;
    }
    if (sent.find('\x1b') == std::string_view::npos) require(answers.typed == sent);
    return 0;
}
