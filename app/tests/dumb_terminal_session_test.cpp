// The program at a terminal that cannot be drawn on (TERM=dumb, or TERM not set): the
// session is the batch session, in the terminal's character set, with the replies
// typed as lines the terminal edits and echoes itself, and no escape sequence.

#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "testing/poll_until.hpp"
#include "testing/program_paths.hpp"
#include "testing/pseudo_terminal.hpp"
#include "testing/text_files.hpp"

namespace rectifier::test_support {
namespace {

const std::string keyPromptText = "Hit any key to return to system";
const std::string firstQuestionText = "-'4'";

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

// The program at a pseudo-terminal in line mode, in UTF-8, with TERM as given.
[[noreturn]] void execWithTerm(const std::optional<std::string>& term) {
    PseudoTerminal::execProgram([&term] {
        ::setenv("LC_ALL", "C.UTF-8", 1);
        if (term) {
            ::setenv("TERM", term->c_str(), 1);
        } else {
            ::unsetenv("TERM");
        }
    });
}

bool inLineMode(const termios& settings) { return (settings.c_lflag & ICANON) && (settings.c_lflag & ECHO); }

// Once the key prompt is written: the program waits for a key, read alone without
// echo, and one key without Enter ends it with the terminal given back as found.
// What the program wrote up to its last line end, after the prompt.
std::string expectEndOnOneKey(PseudoTerminal& program, const termios& found) {
    EXPECT_NE(program.waitFor(keyPromptText), std::string::npos) << program.output();
    EXPECT_FALSE(program.waitForExit(std::chrono::milliseconds(500))) << "it does not wait for a key";
    EXPECT_TRUE(pollUntil([&] { return !inLineMode(program.settings()); })) << "the key is not read alone";
    const std::size_t promptEnd = program.output().rfind(keyPromptText) + keyPromptText.size();
    std::optional<int> status;
    EXPECT_TRUE(pollUntil([&] {
        program.type("k");  // keys typed in the short pause before the wait are dropped
        return (status = program.waitForExit(std::chrono::milliseconds(100))).has_value();
    })) << program.output();
    EXPECT_EQ(status, 0);
    // A key typed after the terminal was given back is echoed after the line end.
    const std::string& output = program.output();
    const std::size_t lineEnd = output.find('\n', promptEnd);
    EXPECT_EQ(output.find_first_not_of('\r', promptEnd), lineEnd) << "a key was echoed";
    EXPECT_TRUE(sameSettings(program.settings(), found)) << "the terminal's line mode was not given back";
    return output.substr(0, lineEnd + 1);
}

// The batch transcript `golden` as a terminal in line mode shows it: each clear of
// the screen as an empty line (the first before the title, the second before the
// results), and the key prompt and its line end after the stop report.
std::string lineTerminalTranscript(const std::string& golden) {
    std::string text = "\r\n" + golden;
    const std::string lastDesignReply = "? 5\r\n";
    text.insert(text.find(lastDesignReply) + lastDesignReply.size(), "\r\n");
    return text + "\r\n" + keyPromptText + "\r\n";
}

class LineTerminal : public ::testing::TestWithParam<std::optional<std::string>> {};

TEST_P(LineTerminal, ShowsTheBatchTranscriptWithTheRepliesEchoedByTheTerminalAndWaitsForOneKey) {
    const std::string golden = sourcePath("app/tests/golden/bridge");
    const std::optional<std::string> term = GetParam();
    PseudoTerminal program([&term] { execWithTerm(term); });
    ASSERT_TRUE(program.started());
    std::size_t prompt = 0;
    termios found{};
    for (const std::string& reply : linesOf(utf8Of(fileBytes(golden + ".in")))) {
        prompt = program.waitFor("? ", prompt);
        ASSERT_NE(prompt, std::string::npos) << "no prompt for " << reply << ":\n" << program.output();
        prompt += 2;
        found = program.settings();
        EXPECT_TRUE(inLineMode(found)) << "the terminal's line mode was changed";
        program.type(reply + "\r");
    }
    const std::string transcript = expectEndOnOneKey(program, found);
    EXPECT_EQ(program.output().find('\x1b'), std::string::npos) << "an escape sequence was sent";
    // Byte 0x19 of the load rows shows as its glyph, the arrow; iconv takes it for a control.
    const std::string expected = std::regex_replace(utf8Of(fileBytes(golden + ".out")), std::regex("\x19"), "↓");
    EXPECT_EQ(shown(transcript), lineTerminalTranscript(expected));
}

INSTANTIATE_TEST_SUITE_P(Terms, LineTerminal, ::testing::Values("dumb", std::nullopt),
                         [](const auto& instance) { return std::string(instance.param ? "Dumb" : "Unset"); });

// Ctrl-C, which the terminal sends as SIGINT, is the break key: the reply typed so far
// is dropped by the terminal itself, "*Break*" follows, and the end waits for a key.
TEST(DumbTerminal, CtrlCIsTheBreakKey) {
    PseudoTerminal program([] { execWithTerm("dumb"); });
    ASSERT_NE(program.waitFor(firstQuestionText), std::string::npos) << program.output();
    const termios found = program.settings();
    program.type("12");
    program.type("\x03");
    const std::size_t broken = program.waitFor("*Break*");
    ASSERT_NE(broken, std::string::npos) << program.output();
    EXPECT_EQ(shown(program.output().substr(broken)).find("*Break*\r\nHit any key"), 0u) << program.output();
    expectEndOnOneKey(program, found);
}

// An arrow key, which the terminal's line editing leaves in the line as its escape
// sequence, does not change the reply.
TEST(DumbTerminal, AnArrowKeyLeavesTheReplyUnchanged) {
    PseudoTerminal program([] { execWithTerm("dumb"); });
    ASSERT_NE(program.waitFor(firstQuestionText), std::string::npos) << program.output();
    program.type("3\x1b[D\r");
    ASSERT_NE(program.waitFor("НАПРЯЖЕНИЕ"), std::string::npos) << "the reply 3 was not taken:\n" << program.output();
    EXPECT_EQ(program.output().find("Redo from start"), std::string::npos) << program.output();
}

}  // namespace
}  // namespace rectifier::test_support
