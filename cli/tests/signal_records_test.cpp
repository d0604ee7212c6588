// A sweep ended by a signal keeps whole records: the design under way is finished,
// the output closed (the JSON array too), then the signal ends the program. Many
// runs, each ended at another moment, so that a cut in a record would show.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "testing/poll_until.hpp"
#include "testing/program_paths.hpp"
#include "testing/program_process.hpp"
#include "testing/text_files.hpp"

namespace rectifier::cli {
namespace {

// Some 10^6 quick designs with load points, far more than a run lasts here, ended by
// `signal` at `after` past its first bytes.
test_support::Ended endedBySignal(const char* format, int signal, std::chrono::milliseconds after,
                                  const std::string& outputPath) {
    const int fd = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const test_support::Spawned child =
        test_support::spawnProgram("/dev/null", test_support::toPipe, fd,
                                   {"design", "-c", "1,2,3,4", "-k", "SHL,PL", "-U", "1:1000:0.01", "-I", "1", "-p",
                                    "5", "-l", "0,0.5,1", "-o", format});
    // Once the first bytes are out, then a while later.
    test_support::pollUntil([fd] { return ::lseek(fd, 0, SEEK_END) > 0; }, std::chrono::seconds(20));
    ::close(fd);
    std::this_thread::sleep_for(after);
    ::kill(child.pid, signal);
    return test_support::waitForEnd(child);
}

// Every row of the CSV whole: ended by CR LF, with as many fields as the header.
void expectWholeCsv(const std::string& csv) {
    ASSERT_TRUE(csv.ends_with("\r\n")) << csv.substr(csv.size() - std::min<std::size_t>(csv.size(), 80));
    const std::size_t header = csv.find("\r\n");
    const auto fields = [](std::string_view row) { return std::count(row.begin(), row.end(), ','); };
    const auto expected = fields(std::string_view(csv).substr(0, header));
    for (std::size_t at = header + 2; at < csv.size();) {
        const std::size_t end = csv.find("\r\n", at);
        ASSERT_EQ(fields(std::string_view(csv).substr(at, end - at)), expected) << csv.substr(at, end - at);
        at = end + 2;
    }
}

TEST(SignalRecords, ASweepEndedBySignalKeepsWholeRecordsAndEndsByIt) {
    const std::string path = test_support::scratchPath("signalled-sweep");
    const int signals[] = {SIGTERM, SIGINT, SIGHUP};
    for (int run = 0; run < 20; ++run) {
        const bool json = run % 2 == 0;
        const int signal = signals[run % 3];
        const test_support::Ended ended =
            endedBySignal(json ? "json" : "csv", signal, std::chrono::milliseconds(3 * run), path);
        EXPECT_EQ(ended.exitStatus, 128 + signal) << "run " << run;
        const std::string output = test_support::fileBytes(path);
        ASSERT_FALSE(output.empty()) << "run " << run;
        if (json) {
            EXPECT_TRUE(nlohmann::json::accept(output))
                << "run " << run << ": " << output.substr(output.size() - std::min<std::size_t>(output.size(), 80));
        } else {
            expectWholeCsv(output);
        }
    }
}

}  // namespace
}  // namespace rectifier::cli
