#include "platform/stream_key_source.hpp"

#include "console/program_end.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace rectifier::platform {
namespace {

constexpr Key enter = Key::character(13);

// A pipe whose write end is filled and closed, as a redirected standard input.
class InputPipe {
public:
    explicit InputPipe(std::string_view bytes) {
        EXPECT_EQ(pipe(ends_), 0);
        EXPECT_EQ(write(ends_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(ends_[1]);
    }
    ~InputPipe() { close(ends_[0]); }
    InputPipe(const InputPipe&) = delete;
    InputPipe& operator=(const InputPipe&) = delete;
    int fd() const { return ends_[0]; }

private:
    int ends_[2] = {-1, -1};
};

// Every key up to the end of the input.
std::vector<Key> readAll(StreamKeySource& source) {
    std::vector<Key> keys;
    while (const auto key = source.readKey()) keys.push_back(*key);
    return keys;
}

std::vector<Key> keysOf(std::string_view bytes) {
    InputPipe input(bytes);
    StreamKeySource source(input.fd());
    return readAll(source);
}

std::vector<Key> characters(std::string_view bytes) {
    std::vector<Key> keys;
    for (const char byte : bytes) keys.push_back(Key::character(static_cast<std::uint8_t>(byte)));
    return keys;
}

// Every key, the plain characters taken in runs where they wait, with the line end
// after a run where it waits too.
std::vector<Key> keysInRuns(StreamKeySource& source) {
    std::vector<Key> keys;
    for (;;) {
        std::string run;
        const bool lineEnd = source.takeWaitingLine(run);
        const auto taken = characters(run);
        keys.insert(keys.end(), taken.begin(), taken.end());
        if (lineEnd) {
            keys.push_back(enter);
            continue;
        }
        const auto key = source.readKey();
        if (!key) return keys;
        keys.push_back(*key);
    }
}

std::vector<Key> keysInRunsOf(std::string_view bytes) {
    InputPipe input(bytes);
    StreamKeySource source(input.fd());
    return keysInRuns(source);
}

TEST(StreamKeySource, RunsOfWaitingCharactersGiveTheSameKeys) {
    for (const std::string_view bytes : {"12\r\n3.5\r\n", "a\rb\nc\r\r\nd", "\x7F\x1F \xFF\n\n", "x\r\ny\r", "\r\n\r\n",
                                         "\n\r\n\n", "\r\r\n\r", "ab\r\n\x03\r\n", "a\x08\r\n\n", "\r\nx", ""}) {
        EXPECT_EQ(keysInRunsOf(bytes), keysOf(bytes)) << bytes;
    }
}

// A run is every plain byte up to the first other one and no further: plain bytes
// next to the codes that are not (31 and 32, 126 to 128, 255), then each control
// code, DEL or line end, after runs of every length up to 20.
TEST(StreamKeySource, ARunEndsAtTheFirstByteThatIsNoPlainCharacter) {
    const std::string plainBytes = " ~\x80\xFF\x7E!\x9F\xE0 0";
    for (int stop = 0; stop < 128; stop = stop == 31 ? 127 : stop + 1) {
        for (std::size_t count = 0; count <= 20; ++count) {
            std::string plain;
            for (std::size_t i = 0; i < count; ++i) plain += plainBytes[(i + count) % plainBytes.size()];
            const std::string bytes = "\x01" + plain + static_cast<char>(stop) + "z";
            InputPipe input(bytes);
            StreamKeySource source(input.fd());
            ASSERT_EQ(source.readKey(), Key::character(1));  // the first read
            std::string run;
            const bool lineEnd = source.takeWaitingLine(run);
            ASSERT_EQ(run, plain) << stop << " after " << count;
            ASSERT_EQ(lineEnd, stop == '\r' || stop == '\n') << stop << " after " << count;
            if (!lineEnd) {
                ASSERT_EQ(source.readKey(), Key::character(static_cast<std::uint8_t>(stop)));
            }
            ASSERT_EQ(source.readKey(), Key::character('z'));
        }
    }
}

TEST(StreamKeySource, CrLfAndLfFilesGiveTheSameKeys) {
    const auto expected = characters("12\r3.5\r\r");
    EXPECT_EQ(keysOf("12\r\n3.5\r\n\r\n"), expected);
    EXPECT_EQ(keysOf("12\n3.5\n\n"), expected);
    EXPECT_EQ(keysOf("12\r3.5\r\r"), expected);
}

struct LineEndCase {
    const char* what;
    std::string bytes;
    std::vector<Key> keys;
};

class LineEnds : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(LineEnds, EachLineEndIsOneEnter) { EXPECT_EQ(keysOf(GetParam().bytes), GetParam().keys) << GetParam().what; }

INSTANTIATE_TEST_SUITE_P(Cases, LineEnds,
                         ::testing::Values(LineEndCase{"cr_cr", "\r\r", {enter, enter}},
                                           LineEndCase{"lone_lf", "\n", {enter}},
                                           LineEndCase{"lf_lf", "\n\n", {enter, enter}},
                                           LineEndCase{"cr_lf_lf", "\r\n\n", {enter, enter}},
                                           LineEndCase{"lf_cr", "\n\r", {enter, enter}},
                                           LineEndCase{"lf_after_other_byte", "a\n", {Key::character('a'), enter}}),
                         [](const auto& instance) { return std::string(instance.param.what); });

// Backspace, Esc, Ctrl-C, Tab and the rest reach the line editor as the keys they are.
TEST(StreamKeySource, EveryOtherByteIsItsCharacter) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
    auto expected = characters(all);
    expected['\n'] = enter;
    EXPECT_EQ(keysOf(all), expected);
}

TEST(StreamKeySource, EndOfInputIsNothingForGood) {
    InputPipe input("7");
    StreamKeySource source(input.fd());
    EXPECT_EQ(source.readKey(), Key::character('7'));
    source.discardWaitingKeys();  // a file's replies are not typed-ahead keys
    EXPECT_EQ(source.readKey(), std::nullopt);
    EXPECT_EQ(source.readKey(), std::nullopt);
}

TEST(StreamKeySource, AReadErrorEndsTheProgramAndIsKept) {
    const int directory = ::open("/", O_RDONLY | O_DIRECTORY);
    StreamKeySource source(directory);
    EXPECT_THROW(source.readKey(), ProgramEnd);
    EXPECT_EQ(source.failure(), EISDIR);
    EXPECT_EQ(source.readKey(), std::nullopt) << "tried again";
    ::close(directory);
}

// A file of `bytes`, read from its start.
class InputFile {
public:
    explicit InputFile(const std::string& bytes) : file_(std::tmpfile()) {
        EXPECT_NE(file_, nullptr);
        EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file_), bytes.size());
        EXPECT_EQ(std::fflush(file_), 0);
        EXPECT_EQ(lseek(fileno(file_), 0, SEEK_SET), 0);
    }
    ~InputFile() { std::fclose(file_); }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    int fd() const { return fileno(file_); }

private:
    std::FILE* file_;
};

// A CR at the end of one block and its LF at the start of the next are one line end,
// read key by key or in runs.
TEST(StreamKeySource, LineEndSplitAcrossBlocks) {
    const std::string bytes = std::string(StreamKeySource::blockSize - 1, 'a') + "\r\nb";
    auto expected = characters(bytes);
    expected.erase(expected.end() - 2);  // the LF
    InputFile keyByKey(bytes);
    StreamKeySource source(keyByKey.fd());
    EXPECT_EQ(readAll(source), expected);
    InputFile inRuns(bytes);
    StreamKeySource runs(inRuns.fd());
    EXPECT_EQ(keysInRuns(runs), expected);
}

// A descriptor shared in non-blocking mode waits for its bytes instead of ending.
TEST(StreamKeySource, NonBlockingInputWaitsForBytes) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
    std::thread writer([writeEnd = ends[1]] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let the reader find it empty
        EXPECT_EQ(write(writeEnd, "5\n", 2), 2);
        close(writeEnd);
    });
    StreamKeySource source(ends[0]);
    const auto keys = readAll(source);
    writer.join();
    close(ends[0]);
    EXPECT_EQ(keys, characters("5\r"));
}

}  // namespace
}  // namespace rectifier::platform
