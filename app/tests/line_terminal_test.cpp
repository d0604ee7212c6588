// The program at a terminal that cannot be drawn on (TERM=dumb, or TERM not set): the
// session is the batch session, in the terminal's character set, with the replies
// typed as lines the terminal edits and echoes itself, and no escape sequence.

#include <gtest/gtest.h>
#include <termios.h>

#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "testing/program_paths.hpp"
#include "testing/pseudo_terminal.hpp"
#include "testing/text_files.hpp"

namespace rectifier::test_support {
namespace {

// Code page 866 bytes as UTF-8.
std::string utf8Of(const std::string& cp866) { return convertText("CP866", "UTF-8", cp866).value_or(""); }

// The lines of `text`, each without its line end.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
        if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
    }
    return lines;
}

// What the terminal shows: line ends as CR LF (the terminal's own output processing
// turns each LF into CR LF), the build's fault address masked.
std::string shown(std::string text) {
    text = std::regex_replace(text, std::regex("\r+\n"), "\r\n");
    return std::regex_replace(text, std::regex(" at address [0-9A-F]{4}:[0-9A-F]{4}"), " at address XXXX:XXXX");
}

class LineTerminal : public ::testing::TestWithParam<std::optional<std::string>> {};

TEST_P(LineTerminal, ShowsTheBatchTranscriptWithTheRepliesEchoedByTheTerminal) {
    const std::string golden = sourcePath("app/tests/golden/bridge");
    const std::optional<std::string> term = GetParam();
    PseudoTerminal program([&term] {
        PseudoTerminal::execProgram([&term] {
            ::setenv("LC_ALL", "C.UTF-8", 1);
            if (term) {
                ::setenv("TERM", term->c_str(), 1);
            } else {
                ::unsetenv("TERM");
            }
        });
    });
    ASSERT_TRUE(program.started());
    std::size_t prompt = 0;
    for (const std::string& reply : linesOf(utf8Of(fileBytes(golden + ".in")))) {
        prompt = program.waitFor("? ", prompt);
        ASSERT_NE(prompt, std::string::npos) << "no prompt for " << reply << ":\n" << program.output();
        prompt += 2;
        const termios settings = program.settings();
        EXPECT_TRUE((settings.c_lflag & ICANON) && (settings.c_lflag & ECHO)) << "the terminal's line mode was changed";
        program.type(reply + "\r");
    }
    ASSERT_EQ(program.waitForExit(), 0) << "it waits for a key:\n" << program.output();
    EXPECT_EQ(program.output().find('\x1b'), std::string::npos) << "an escape sequence was sent";
    // Byte 0x19 of the load rows shows as its glyph, the arrow; iconv takes it for a control.
    const std::string expected = std::regex_replace(utf8Of(fileBytes(golden + ".out")), std::regex("\x19"), "↓");
    EXPECT_EQ(shown(program.output()), expected);
}

INSTANTIATE_TEST_SUITE_P(Terms, LineTerminal, ::testing::Values("dumb", std::nullopt),
                         [](const auto& info) { return std::string(info.param ? "Dumb" : "Unset"); });

}  // namespace
}  // namespace rectifier::test_support
