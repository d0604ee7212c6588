// The whole program in batch mode on random standard input: it always ends, with
// exit status 0, and its output is well formed: CR LF line ends only, closed by the
// stop report, a fault report or "*Break*". The program's fast solver, which reads the
// fault flags once a row, writes the very bytes of the plain one, which checks every
// assignment: the same figures and the same faults at the same place. The fast run's
// output lends a buffer, as the program's does, so that its pieces are written in
// line and its numbers made in place, short of room at times; the plain run's lends
// none, and every piece goes the general way.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/entry.hpp"
#include "fast/fast_cutoff_solver.hpp"
#include "platform/stream_key_source.hpp"
#include "testing/fake_devices.hpp"
#include "testing/fuzz_require.hpp"

using namespace rectifier;

namespace {

using rectifier::test_support::require;

class CapturedOutput : public ByteOutput {
public:
    void overflow(std::string_view bytes) override { bytes_ += bytes; }
    void flush() override {}
    std::string bytes_;
};

void requireWellFormed(const std::string& output) {
    for (std::size_t i = 0; i < output.size(); ++i) {
        if (output[i] == '\r') require(i + 1 < output.size() && output[i + 1] == '\n');
        if (output[i] == '\n') require(i > 0 && output[i - 1] == '\r');
    }
    const std::size_t reportTail = std::string_view(" at address XXXX:XXXX\r\n").size();
    const bool report =
        output.size() > reportTail && output.compare(output.size() - reportTail, 12, " at address ") == 0;
    const bool brokenOff = output.size() >= 7 && output.compare(output.size() - 7, 7, "*Break*") == 0;
    require(report || brokenOff);
}

// Runs the program on standard input `data`, its design and rows computed by
// `solver`, its output to `output`.
void runSession(const std::uint8_t* data, std::size_t size, CutoffSolver& solver, ByteOutput& output) {
    const int input = memfd_create("standard-input", 0);
    require(input >= 0);
    require(write(input, data, size) == static_cast<ssize_t>(size));
    require(lseek(input, 0, SEEK_SET) == 0);
    platform::StreamKeySource keys(input);
    TextConsole console(ConsoleDevices::batch(keys, output));
    const ProgramEnd end = runProgramReportingFault(console, solver);
    close(input);
    require(end.exitStatus == 0 && end.signal == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FastCutoffSolver fast;
    test_support::LendingStringOutput lent(16 + size % 256);
    runSession(data, size, fast, lent);
    const std::string& output = lent.bytes();
    requireWellFormed(output);
    PlainCutoffSolver plain;
    CapturedOutput general;
    runSession(data, size, plain, general);
    require(general.bytes_ == output);
    return 0;
}
