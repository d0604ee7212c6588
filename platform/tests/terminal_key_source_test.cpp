/*
 * Runs a key source over a real pseudo-terminal: bytes written to the master end come out of the
 * terminal end, which raw mode keeps from editing lines or turning Ctrl-C into a signal. Each test
 * builds its own source from the fixture's terminal end, the read end of the wake pipe and a
 * callback. Terminal and source share one descriptor, so raw mode must be entered before anything
 * is typed.
 */
#include "platform/terminal_key_source.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <string_view>

#include "console/program_end.hpp"
#include "platform/terminal.hpp"
#include "testing/poll_until.hpp"

namespace rectifier::platform {
namespace {

// Keys read from a pseudo-terminal in raw mode; `wake` stands in for the signal pipe.
class TerminalKeySourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
        // Non-blocking, so a callback that reads an empty pipe gets -1 at once instead of hanging
        // the test.
        ASSERT_EQ(::pipe2(wake, O_NONBLOCK), 0);
        tty.emplace(terminal, false);
        ASSERT_TRUE(tty->enterRawMode(true));
    }
    void TearDown() override {
        // The Terminal goes first, while its descriptor is still open; -1 below marks an end that
        // was never opened or that a test has closed.
        tty.reset();
        for (const int fd : {master, terminal, wake[0], wake[1]}) {
            if (fd >= 0) ::close(fd);
        }
    }
    void type(std::string_view bytes) const {
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    int master = -1;
    int terminal = -1;
    int wake[2] = {-1, -1};
    std::optional<Terminal> tty;
};

TEST_F(TerminalKeySourceTest, TypedBytesComeOutAsKeysOneAtATime) {
    TerminalKeySource source(terminal, wake[0], [] {});
    type("a\x03\r");
    EXPECT_EQ(source.readKey(), Key::character('a'));
    EXPECT_EQ(source.readKey(), Key::character(3));   // Ctrl-C is a key, not a signal
    EXPECT_EQ(source.readKey(), Key::character(13));  // Enter stays 13
}

TEST_F(TerminalKeySourceTest, BytesTakenWhileOutputWaitsKeepCtrlCAsAKey) {
    TerminalKeySource source(terminal, wake[0], [] {});
    type("1\x03");
    EXPECT_TRUE(source.takeTypedBytes());
    type("2");
    // The result covers only the bytes this call takes: false for "2", though the earlier code 3
    // is still held unread.
    EXPECT_FALSE(source.takeTypedBytes());
    EXPECT_EQ(source.readKey(), Key::character('1'));
    EXPECT_EQ(source.readKey(), Key::character(3));
    EXPECT_EQ(source.readKey(), Key::character('2'));
}

// Keys typed while the output waits are held up to a bound; the rest stays in the
// terminal, which holds back the typist, and comes in order once keys are read.
TEST_F(TerminalKeySourceTest, BytesTakenWhileOutputWaitsStopAtTheBound) {
    TerminalKeySource source(terminal, wake[0], [] {});
    // A pseudo-terminal passes typed bytes on a moment later.
    const auto unreadReaches = [this](int count) {
        int unread = 0;
        return test_support::pollUntil([&] { return ::ioctl(terminal, FIONREAD, &unread) == 0 && unread >= count; });
    };
    const std::string line(200, 'a');
    std::size_t typed = 0;
    // Waiting for all 200 bytes before each take keeps `typed` equal to what the source should
    // hold, so the reads below can count on it.
    for (; source.hasRoomForKeys(); typed += line.size()) {
        ASSERT_LT(typed, 4 * TerminalKeySource::heldKeysLimit) << "no bound";
        type(line);
        ASSERT_TRUE(unreadReaches(static_cast<int>(line.size())));
        source.takeTypedBytes();
    }
    type("z");
    ASSERT_TRUE(unreadReaches(1));
    EXPECT_FALSE(source.takeTypedBytes());
    // The z must still be unread in the terminal, not taken and dropped.
    EXPECT_TRUE(unreadReaches(1)) << "taken beyond the bound";
    for (std::size_t held = 0; held < typed; ++held) ASSERT_EQ(source.readKey(), Key::character('a')) << held;
    EXPECT_EQ(source.readKey(), Key::character('z'));
}

TEST_F(TerminalKeySourceTest, ALoneEscapeBecomesTheEscKeyAfterItsWait) {
    TerminalKeySource source(terminal, wake[0], [] {});
    type("\x1b");
    EXPECT_EQ(source.readKey(), Key::character(27));
    type("\x1b[D");
    EXPECT_EQ(source.readKey(), Key::named(KeyName::Left));
}

TEST_F(TerminalKeySourceTest, DiscardingForgetsEverythingTypedBefore) {
    TerminalKeySource source(terminal, wake[0], [] {});
    // The input ends inside an escape sequence: were its start kept, the q typed later would be
    // read as its continuation.
    type("xy\x1b[");
    source.discardWaitingKeys();
    type("q");
    EXPECT_EQ(source.readKey(), Key::character('q'));
}

TEST_F(TerminalKeySourceTest, ClosingTheTerminalEndsTheProgramAsAHangup) {
    TerminalKeySource source(terminal, wake[0], [] {});
    type("k");
    ::close(master);
    // Keeps TearDown from closing the same number twice.
    master = -1;
    try {
        source.readKey();
        // The first read may still return the k, so the end may come only from the second.
        source.readKey();
        FAIL() << "no end after the terminal closed";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.signal, SIGHUP);
    }
}

TEST_F(TerminalKeySourceTest, ASignalWakesTheWaitAndIsActedOnBeforeAnyKey) {
    int checks = 0;
    TerminalKeySource source(terminal, wake[0], [&] {
        char byte;
        if (::read(wake[0], &byte, 1) == 1) throw ProgramEnd{0, SIGTERM};
        ++checks;
    });
    type("a");
    EXPECT_EQ(source.readKey(), Key::character('a'));
    EXPECT_GE(checks, 1);
    type("b");
    // Key and wake byte are both ready before the read, so returning b would mean the signal came
    // second.
    ASSERT_EQ(::write(wake[1], "!", 1), 1);
    try {
        source.readKey();
        FAIL() << "the signal was not acted on";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.signal, SIGTERM);
    }
}

}  // namespace
}  // namespace rectifier::platform
