#include "platform/blocking_io.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <string>

#include "console/program_end.hpp"
#include "platform/output.hpp"

namespace rectifier::platform {
namespace {

// A pipe nobody reads, one page long, and a wake-up pipe standing in for the signals'.
class StalledPipe : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
        ASSERT_EQ(::pipe2(wake, O_CLOEXEC | O_NONBLOCK), 0);
        ::fcntl(output[1], F_SETPIPE_SZ, 4096);
        capacity = static_cast<std::size_t>(::fcntl(output[1], F_GETPIPE_SZ));
    }
    void TearDown() override {
        for (const int fd : {output[0], output[1], wake[0], wake[1]}) ::close(fd);
    }
    void signalArrives() const { ASSERT_EQ(::write(wake[1], "", 1), 1); }

    int output[2] = {-1, -1};
    int wake[2] = {-1, -1};
    std::size_t capacity = 0;
};

TEST_F(StalledPipe, AWaitThatGivesUpKeepsWhatWasNotWritten) {
    const std::string bytes(capacity + 100, 'x');
    std::string_view rest(bytes);
    EXPECT_EQ(writeAll(output[1], rest, Interruptions{.timeoutMs = 20}), gaveUp);
    EXPECT_EQ(rest.size(), 100u) << "more or less than the pipe took";
}

TEST_F(StalledPipe, ASignalEndsTheWaitThroughItsCallback) {
    const std::string bytes(capacity + 100, 'x');
    std::string_view rest(bytes);
    int calls = 0;
    signalArrives();
    const Interruptions interruptions{.wakeFd = wake[0], .onSignal = [&] { return ++calls > 0; }};
    EXPECT_EQ(writeAll(output[1], rest, interruptions), gaveUp);
    EXPECT_EQ(calls, 1);
}

// A wait that stalls keeps waiting and asks its callback each time, which may end it:
// the program's remembered Ctrl-C, taken before the output stalled.
TEST_F(StalledPipe, AStalledWaitAsksItsCallbackAgainUntilItThrows) {
    const std::string bytes(capacity + 100, 'x');
    std::string_view rest(bytes);
    int stalls = 0;
    const Interruptions interruptions{.wakeFd = wake[0],
                                      .onStall =
                                          [&] {
                                              if (++stalls == 3) throw ProgramEnd{0, 2};
                                          },
                                      .stallMs = 10};
    EXPECT_THROW(writeAll(output[1], rest, interruptions), ProgramEnd);
    EXPECT_EQ(stalls, 3);
    EXPECT_EQ(rest.size(), 100u);
}

// Keys that have no room left are not watched, so a wait on a stalled output with
// typed bytes waiting sleeps instead of waking for them again and again.
TEST_F(StalledPipe, KeysWithoutRoomAreNotWatched) {
    const std::string bytes(capacity + 100, 'x');
    std::string_view rest(bytes);
    int keys[2];
    ASSERT_EQ(::pipe2(keys, O_CLOEXEC), 0);
    ASSERT_EQ(::write(keys[1], "k", 1), 1);
    int takes = 0;
    const Interruptions interruptions{
        .keysFd = keys[0], .onKeys = [&] { ++takes; }, .roomForKeys = [] { return false; }, .timeoutMs = 50};
    EXPECT_EQ(writeAll(output[1], rest, interruptions), gaveUp);
    EXPECT_EQ(takes, 0);
    ::close(keys[0]);
    ::close(keys[1]);
}

TEST_F(StalledPipe, OutputEndedByASignalKeepsTheUnsentBytesForTheLastFlush) {
    FdOutput stalled(output[1], Interruptions{.wakeFd = wake[0], .onSignal = []() -> bool {
                                                  throw ProgramEnd{0, 15};
                                              }});
    const std::string filling(capacity, 'a');
    ASSERT_EQ(::write(output[1], filling.data(), filling.size()), static_cast<ssize_t>(capacity));
    stalled.write("tail");
    signalArrives();
    EXPECT_THROW(stalled.flush(), ProgramEnd);
    char drained[8192];
    ASSERT_EQ(::read(output[0], drained, sizeof drained), static_cast<ssize_t>(capacity));
    stalled.flushAtEnd();
    ASSERT_EQ(::read(output[0], drained, sizeof drained), 4);
    EXPECT_EQ(std::string(drained, 4), "tail");
}

}  // namespace
}  // namespace rectifier::platform
