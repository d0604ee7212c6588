#include "platform/escape_tokenizer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rectifier::platform {
namespace {

using Kind = EscapeToken::Kind;

// A token as the table writes it: its kind, final byte, parameters and raw bytes.
struct Expected {
    Kind kind;
    char final;
    std::string parameters;
    std::string raw;
};

struct TokenCase {
    const char* what;
    std::string bytes;
    bool ended;  // the timeout came after the bytes
    std::vector<Expected> tokens;
};

std::string describe(const std::vector<EscapeToken>& tokens) {
    std::string text;
    for (const auto& token : tokens) {
        text += "(" + std::to_string(static_cast<int>(token.kind)) + "," + std::to_string(token.final) + "," +
                token.parameters + ")";
    }
    return text;
}

std::vector<EscapeToken> tokensOf(const TokenCase& test, bool controlBytesCutStrings = true) {
    EscapeTokenizer tokenizer(controlBytesCutStrings);
    std::vector<EscapeToken> tokens;
    for (const char byte : test.bytes) {
        for (const auto& token : tokenizer.feed(static_cast<std::uint8_t>(byte))) tokens.push_back(token);
    }
    if (test.ended) {
        for (const auto& token : tokenizer.end()) tokens.push_back(token);
    }
    return tokens;
}

class TokenTable : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenTable, GivesTheTokens) {
    const auto tokens = tokensOf(GetParam());
    const auto& expected = GetParam().tokens;
    ASSERT_EQ(tokens.size(), expected.size()) << GetParam().what << ": got " << describe(tokens);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        EXPECT_EQ(tokens[i].kind, expected[i].kind) << GetParam().what << " #" << i;
        EXPECT_EQ(tokens[i].final, static_cast<std::uint8_t>(expected[i].final)) << GetParam().what << " #" << i;
        EXPECT_EQ(tokens[i].parameters, expected[i].parameters) << GetParam().what << " #" << i;
        EXPECT_EQ(tokens[i].raw, expected[i].raw) << GetParam().what << " #" << i;
    }
}

const std::string overlongParameters(29, '1');

INSTANTIATE_TEST_SUITE_P(
    Sequences, TokenTable,
    ::testing::Values(
        TokenCase{"plain bytes",
                  "a\r\xc3",
                  false,
                  {{Kind::Byte, 'a', "", "a"}, {Kind::Byte, '\r', "", "\r"}, {Kind::Byte, '\xc3', "", "\xc3"}}},
        TokenCase{"CSI with parameters", "\x1b[1;5D", false, {{Kind::Csi, 'D', "1;5", "\x1b[1;5D"}}},
        TokenCase{"unknown CSI consumed whole",
                  "\x1b[?1;2 qx",
                  false,
                  {{Kind::Csi, 'q', "?1;2 ", "\x1b[?1;2 q"}, {Kind::Byte, 'x', "", "x"}}},
        TokenCase{"rxvt's '$' after decimals ends a CSI", "\x1b[7$", false, {{Kind::Csi, '$', "7", "\x1b[7$"}}},
        TokenCase{"'$' after other bytes is an intermediate", "\x1b[?$p", false, {{Kind::Csi, 'p', "?$", "\x1b[?$p"}}},
        TokenCase{"Linux console's ESC [ [", "\x1b[[A", false, {{Kind::LinuxFunction, 'A', "", "\x1b[[A"}}},
        TokenCase{"SS3", "\x1bO5P", false, {{Kind::Ss3, 'P', "5", "\x1bO5P"}}},
        TokenCase{"an intermediate cuts SS3 short",
                  "\x1bO x",
                  false,
                  {{Kind::CutShort, 0, "", "\x1bO"}, {Kind::Byte, ' ', "", " "}, {Kind::Byte, 'x', "", "x"}}},
        TokenCase{"a control byte cuts CSI short and is read afresh",
                  "\x1b[1\r",
                  false,
                  {{Kind::CutShort, 0, "", "\x1b[1"}, {Kind::Byte, '\r', "", "\r"}}},
        TokenCase{"OSC up to BEL", "\x1b]11;rgb\x07", false, {{Kind::ControlString, '\x07', "", "\x1b]11;rgb"}}},
        TokenCase{"DCS up to ST", "\x1bP1$r2 q\x1b\\", false, {{Kind::ControlString, '\\', "", "\x1bP1$r2 q"}}},
        TokenCase{"an ESC inside a string cuts it short and begins anew",
                  "\x1bPab\x1b[A",
                  false,
                  {{Kind::StringCutShort, 0, "", "\x1bPab"}, {Kind::Csi, 'A', "", "\x1b[A"}}},
        TokenCase{"a control byte cuts a string short",
                  "\x1b]ab\r",
                  false,
                  {{Kind::StringCutShort, 0, "", "\x1b]ab"}, {Kind::Byte, '\r', "", "\r"}}},
        TokenCase{
            "ESC ESC: a lone ESC, the second pending", "\x1b\x1b", false, {{Kind::LoneEscape, '\x1b', "", "\x1b"}}},
        TokenCase{"ESC and a control byte",
                  "\x1b\r",
                  false,
                  {{Kind::LoneEscape, '\x1b', "", "\x1b"}, {Kind::Byte, '\r', "", "\r"}}},
        TokenCase{"ESC and Backspace is Alt-Backspace", "\x1b\x08", false, {{Kind::Escaped, '\x08', "", "\x1b\x08"}}},
        TokenCase{"ESC and a printable byte", "\x1bx", false, {{Kind::Escaped, 'x', "", "\x1bx"}}},
        TokenCase{"timeout: a lone ESC", "\x1b", true, {{Kind::LoneEscape, '\x1b', "", "\x1b"}}},
        TokenCase{"timeout: a CSI cut short", "\x1b[1;", true, {{Kind::CutShort, 0, "", "\x1b[1;"}}},
        TokenCase{"timeout after ESC in a string",
                  "\x1bPx\x1b",
                  true,
                  {{Kind::StringCutShort, 0, "", "\x1bPx"}, {Kind::LoneEscape, '\x1b', "", "\x1b"}}},
        TokenCase{"an overlong CSI, its rest skipped to the final byte",
                  "\x1b[" + overlongParameters + "2~a",
                  false,
                  {{Kind::Overlong, 0, overlongParameters, "\x1b[" + overlongParameters + "2"},
                   {Kind::Skipped, '~', "", "~"},
                   {Kind::Byte, 'a', "", "a"}}}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

// The start-up answers keep control bytes inside a string; the key decoder does not.
TEST(EscapeTokenizer, ControlBytesStayInAStringWhenAsked) {
    const auto tokens = tokensOf({"", "\x1bPa\rb\x1b\\", false, {}}, false);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].kind, Kind::ControlString);
    EXPECT_EQ(tokens[0].raw, "\x1bPa\rb");
}

// A long string is read to its end; only its first maxKept bytes are kept.
TEST(EscapeTokenizer, LongStringIsKeptInPart) {
    const std::string body(100, 'x');
    const auto tokens = tokensOf({"", "\x1b]" + body + "\x07", false, {}});
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].kind, Kind::ControlString);
    EXPECT_EQ(tokens[0].raw, ("\x1b]" + body).substr(0, EscapeTokenizer::maxKept));
}

TEST(EscapeTokenizer, HeldBytesArePending) {
    EscapeTokenizer tokenizer(true);
    for (const char byte : std::string("\x1b[1;")) tokenizer.feed(static_cast<std::uint8_t>(byte));
    EXPECT_TRUE(tokenizer.pending());
    EXPECT_FALSE(tokenizer.inControlString());
    EXPECT_EQ(tokenizer.held(), "\x1b[1;");
    tokenizer.clear();
    EXPECT_FALSE(tokenizer.pending());
}

}  // namespace
}  // namespace rectifier::platform
