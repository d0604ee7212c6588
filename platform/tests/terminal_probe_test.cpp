// The answers a terminal gives at start, read out of what it sends: position reports,
// one cursor style report in exactly its valid form, and the keys typed among them.

#include "platform/terminal_probe.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace rectifier::platform {
namespace {

TerminalAnswers answersTo(bool askUtf8, std::string_view sent, bool complete = true) {
    AnswerReader reader(askUtf8);
    for (const char byte : sent) reader.feed(static_cast<std::uint8_t>(byte));
    EXPECT_EQ(reader.complete(), complete) << sent;
    return reader.answers();
}

TEST(TerminalAnswers, TheCharacterMovesTheCursorOneColumnInUtf8AndTwoInAnEightBitSet) {
    const TerminalAnswers utf8 = answersTo(true, "\x1b[5;1R\x1b[5;2R\x1bP1$r2 q\x1b\\\x1b[5;2R");
    EXPECT_EQ(utf8.showsUtf8, true);
    EXPECT_EQ(utf8.cursorStyle, 2);
    EXPECT_EQ(utf8.typed, "");
    EXPECT_EQ(answersTo(true, "\x1b[5;79R\x1b[5;81R\x1b[5;81R").showsUtf8, false);
    // A column that moves otherwise (the right margin) is no sign of an 8-bit set.
    EXPECT_EQ(answersTo(true, "\x1b[5;80R\x1b[5;80R\x1b[5;80R").showsUtf8, true);
    EXPECT_EQ(answersTo(true, "\x1b[5;1R", false).showsUtf8, std::nullopt);
    // A column no terminal has is no report.
    EXPECT_EQ(answersTo(false, "\x1b[1;123456789012R", false).typed, "\x1b[1;123456789012R");
}

TEST(TerminalAnswers, KeysTypedMeanwhileAreKeptInOrder) {
    const TerminalAnswers answers = answersTo(true, "a\x1b[5;1R\x1b[Db\x1b[1;5C\x1b[5;2R\x03\x1b\x1b[5;2Rq\x1b[");
    EXPECT_EQ(answers.typed, "a\x1b[Db\x1b[1;5C\x03\x1bq\x1b[");
    EXPECT_EQ(answers.showsUtf8, true);
}

TEST(TerminalAnswers, OnlyAValidCursorStyleReportIsTakenAndNoControlStringIsTyped) {
    const std::string_view invalid[] = {
        "\x1bP0$r\x1b\\",     // the request was not understood
        "\x1bP1$r7 q\x1b\\",  // no such style
        "\x1bP1$r12 q\x1b\\",      "\x1bP1$r q\x1b\\",
        "\x1bP1$r2 p\x1b\\",        // another setting
        "\x1bP1$r2 q;31m\x1b\\",    // more than the style
        "\x1bP1$r2 q\x07",          // the wrong terminator
        "\x1b]11;rgb:0/0/0\x1b\\",  // another answer
    };
    for (const std::string_view sent : invalid) {
        const TerminalAnswers answers = answersTo(false, std::string(sent) + "\x1b[1;1R");
        EXPECT_EQ(answers.cursorStyle, std::nullopt) << sent;
        EXPECT_EQ(answers.typed, "") << sent;
    }
    // Cut short by another answer, which still counts.
    EXPECT_EQ(answersTo(false, "\x1bP1$r2 q\x1b[5;1R").cursorStyle, std::nullopt);
    const std::string longString = "\x1bP1$r" + std::string(500, '2') + " q\x1b\\";
    EXPECT_EQ(answersTo(false, longString + "\x1b[1;1R").cursorStyle, std::nullopt);
    EXPECT_EQ(answersTo(false, "\x1bP1$r4 q\x1b\\\x1b[1;1R").cursorStyle, 4);
}

// The scan a fault's handler makes of the bytes it reads: the first valid report
// among other answers and keys, none in an unfinished or invalid one.
TEST(CursorStyleReportedIn, FindsTheFirstValidReportAmongOtherBytes) {
    EXPECT_EQ(cursorStyleReportedIn("\x1bP1$r5 q\x1b\\"), 5);
    EXPECT_EQ(cursorStyleReportedIn("ab\x1b[3;1R\x1bP1$r2 q\x1b\\\x1b[3;1R"), 2);
    EXPECT_EQ(cursorStyleReportedIn("\x1bP1$r9 q\x1b\\\x1bP1$r3 q\x1b\\"), 3);
    for (const std::string_view none :
         {"", "\x1bP1$r5 q", "\x1bP1$r5 q\x1b[3;1R", "\x1bP0$r\x1b\\", "\x1bP1$r5 q;1\x1b\\", "5 q\x1b\\"}) {
        EXPECT_EQ(cursorStyleReportedIn(none), std::nullopt) << none;
    }
}

TEST(AnswersEndIn, AStyleReportOrAPositionReport) {
    EXPECT_TRUE(answersEndIn("\x1bP1$r5 q\x1b\\"));
    EXPECT_TRUE(answersEndIn("x\x1b[D\x1b[12;1R"));
    for (const std::string_view none : {"", "\x1bP1$r5 q", "\x1b[12;1", "\x1b[12R", "\x1b[1;5C"}) {
        EXPECT_FALSE(answersEndIn(none)) << none;
    }
}

TEST(TerminalQueries, AskTheCharactersColumnsOnlyWhereAsked) {
    EXPECT_EQ(terminalQueries(false),
              "\x1b"
              "7\x1bP$q q\x1b\\\x1b[6n\x1b"
              "8\x1b[K");
    EXPECT_EQ(terminalQueries(true),
              "\x1b"
              "7\x1b[6n\xc3\xa9\x1b[6n\x1bP$q q\x1b\\\x1b[6n\x1b"
              "8\x1b[K");
    EXPECT_EQ(positionReportsAskedFor(false), 1);
    EXPECT_EQ(positionReportsAskedFor(true), 3);
}

}  // namespace
}  // namespace rectifier::platform
