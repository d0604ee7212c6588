// The answers read after the first frame: taken out of the bytes that also carry the
// keys, until the last position report or the deadline; the cursor style told once.

#include "platform/awaited_answers.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

namespace rectifier::platform {
namespace {

using Clock = AwaitedAnswers::Clock;
using namespace std::chrono_literals;

struct Answered {
    std::vector<int> styles;
    AwaitedAnswers answers;

    explicit Answered(Clock::time_point deadline, bool askUtf8 = false)
        : answers(askUtf8, deadline, [this](int style) { styles.push_back(style); }) {}
};

TEST(AwaitedAnswers, TakeTheAnswersOutOfTheKeysUntilTheLastReport) {
    const Clock::time_point now = Clock::now();
    Answered answered(now + 250ms);
    // The style report arrives in two pieces, keys around it.
    EXPECT_EQ(answered.answers.typedAmong("a\x1bP1$r", now), "a");
    EXPECT_EQ(answered.answers.typedAmong("4 q\x1b\\b\x1b[", now), "b");
    EXPECT_EQ(answered.styles, std::vector<int>{4});
    EXPECT_TRUE(answered.answers.awaited(now));
    // The last report ends them: what follows is typed as it came, reports too.
    EXPECT_EQ(answered.answers.typedAmong("3;1Rc\x1b[3;1R", now), "c\x1b[3;1R");
    EXPECT_FALSE(answered.answers.awaited(now));
    EXPECT_EQ(answered.answers.typedAmong("\x1bP1$r2 q\x1b\\", now), "\x1bP1$r2 q\x1b\\");
    EXPECT_EQ(answered.styles, std::vector<int>{4});
}

TEST(AwaitedAnswers, PastTheDeadlineWhatWasHeldIsTypedFirst) {
    const Clock::time_point now = Clock::now();
    Answered answered(now + 250ms);
    EXPECT_EQ(answered.answers.typedAmong("x\x1b[", now), "x");
    EXPECT_EQ(answered.answers.millisecondsLeft(now), 250);
    EXPECT_EQ(answered.answers.typedAmong("D", now + 250ms), "\x1b[D");
    EXPECT_FALSE(answered.answers.awaited(now));
    EXPECT_EQ(answered.answers.millisecondsLeft(now), -1);
    EXPECT_TRUE(answered.styles.empty());
}

// Read from a terminal's bytes: in the C locale, the start waits for the character
// set alone, and the rest is read later.
TEST(AwaitedAnswers, ReadFromStopsWhereEnoughHasCome) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const auto send = [&](const std::string& bytes) {
        ASSERT_EQ(::write(pipe[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    };
    Answered answered(Clock::now() + 10s, true);
    send("\x1b[5;1Rk\x1b[5;2R");
    EXPECT_EQ(answered.answers.readFrom(pipe[0], -1, Clock::time_point::max(),
                                        [&] { return answered.answers.characterSetKnown(); }),
              "k");
    EXPECT_EQ(answered.answers.reader().answers().showsUtf8, true);
    EXPECT_TRUE(answered.answers.awaited(Clock::now()));
    send("\x1bP1$r6 q\x1b\\\x1b[5;2Rz");
    EXPECT_EQ(answered.answers.readFrom(pipe[0], -1, Clock::now()), "z");
    EXPECT_EQ(answered.styles, std::vector<int>{6});
    EXPECT_FALSE(answered.answers.awaited(Clock::now()));
    ::close(pipe[0]);
    ::close(pipe[1]);
}

// A terminal that never answers: the wait ends at the deadline, nothing typed.
TEST(AwaitedAnswers, ASilentTerminalIsWaitedForUntilTheDeadlineOnly) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    Answered answered(Clock::now() + 20ms);
    EXPECT_EQ(answered.answers.readFrom(pipe[0], -1, Clock::now()), "");
    EXPECT_TRUE(answered.answers.awaited(Clock::now()));
    EXPECT_EQ(answered.answers.readFrom(pipe[0], -1, Clock::time_point::max()), "");
    EXPECT_FALSE(answered.answers.awaited(Clock::now()));
    ::close(pipe[0]);
    ::close(pipe[1]);
}

}  // namespace
}  // namespace rectifier::platform
