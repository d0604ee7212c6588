#include "platform/output.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "console/program_end.hpp"
#include "platform/signals.hpp"
#include "testing/read_all.hpp"

namespace rectifier::platform {
namespace {

class OutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ignoreBrokenPipe();
        ASSERT_EQ(::pipe2(ends, O_NONBLOCK), 0);
    }
    void TearDown() override {
        for (const int fd : ends) {
            if (fd >= 0) ::close(fd);
        }
    }
    std::string readAll() const { return test_support::readAll(ends[0]); }

    // A reader that waits for the bytes of the pipe, until its writing end closes,
    // and puts them in `received`.
    std::thread readerInto(std::string& received) const {
        return std::thread([this, &received] {
            const int flags = ::fcntl(ends[0], F_GETFL);
            ::fcntl(ends[0], F_SETFL, flags & ~O_NONBLOCK);
            received = readAll();
        });
    }
    void closeWritingEnd(std::thread& reader) {
        ::close(ends[1]);
        ends[1] = -1;
        reader.join();
    }

    int ends[2] = {-1, -1};
};

TEST_F(OutputTest, BytesLeaveOnFlushOrWhenTheBufferIsFull) {
    FdOutput output(ends[1], {}, 8);
    output.write("abc");
    EXPECT_EQ(readAll(), "");
    output.flush();
    EXPECT_EQ(readAll(), "abc");
    output.write("12345");
    output.write("6789");
    EXPECT_EQ(readAll(), "12345");
    output.flushAtEnd();
    EXPECT_EQ(readAll(), "6789");
    EXPECT_EQ(output.reportFailure(), 0);
}

// Pieces of every length from none to beyond the whole buffer, copied in line, on
// overflow, and held whole for one write, arrive in order and unchanged.
TEST_F(OutputTest, PiecesOfEveryLengthArriveInOrder) {
    FdOutput output(ends[1], {}, 32);
    std::string sent;
    for (std::size_t length = 0; length <= 40; ++length) {
        std::string piece(length, '\0');
        for (std::size_t i = 0; i < length; ++i) piece[i] = static_cast<char>('A' + (sent.size() + i) % 26);
        output.write(piece);
        sent += piece;
    }
    output.flushAtEnd();
    EXPECT_EQ(readAll(), sent);
}

// Beyond the bytes after which the whole buffer is used, pieces of many lengths
// arrive in order and unchanged, before and after the change.
TEST_F(OutputTest, ALongOutputArrivesWholeAsTheBufferWidens) {
    std::string received;
    std::thread reader = readerInto(received);
    std::string sent;
    {
        FdOutput output(ends[1]);
        // Pieces copied in line, on overflow, beyond the starting limit and beyond
        // the whole buffer.
        const std::size_t lengths[] = {1, 7, 300, 4096, 5003, 20'000, 70'000};
        for (std::size_t piece = 0; sent.size() < 2 * FdOutput::wholeBufferAfter; ++piece) {
            const std::string bytes(lengths[piece % std::size(lengths)], static_cast<char>('a' + piece % 26));
            output.write(bytes);
            sent += bytes;
        }
        output.flushAtEnd();
        EXPECT_EQ(output.reportFailure(), 0);
    }
    closeWritingEnd(reader);
    EXPECT_EQ(received, sent);
}

TEST_F(OutputTest, EverythingArrivesThroughShortAndRefusedWrites) {
    const std::string text(1 << 20, 'x');  // far more than the pipe holds
    std::string received;
    std::thread reader = readerInto(received);
    EXPECT_EQ(writeAll(ends[1], text), 0);
    closeWritingEnd(reader);
    EXPECT_EQ(received.size(), text.size());
}

TEST_F(OutputTest, AClosedPipeEndsTheProgramQuietly) {
    ::close(ends[0]);
    ends[0] = -1;
    FdOutput output(ends[1]);
    output.write("lost");
    EXPECT_THROW(output.flush(), ProgramEnd);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(output.reportFailure(), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(OutputTest, AnyOtherFailedWriteIsNamedAtTheEndWithStatusOne) {
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    FdOutput output(full);
    output.write("lost");
    EXPECT_NO_THROW(output.flush());
    output.write("more");
    output.flushAtEnd();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(output.reportFailure(), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "rectifier: cannot write to standard output: No space left on device\n");
    ::close(full);
}

}  // namespace
}  // namespace rectifier::platform
