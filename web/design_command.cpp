#include "web/design_command.hpp"

#include <cstdint>
#include <sstream>

#include "arith/numeric.hpp"
#include "cli/command_line.hpp"
#include "cli/command_line_mode.hpp"
#include "engine/sweep.hpp"
#include "engine/request_error.hpp"
#include "console/devices.hpp"

namespace rectifier::web {

namespace {

// Standard output kept as its bytes.
class TextOutput final : public ByteOutput {
public:
    std::string bytes;
    void flush() override {}

private:
    void overflow(std::string_view data) override { bytes += data; }
};

// The designs that `arguments` ask for, or 0 where the command refuses them (it then
// says why itself).
std::size_t designCountOf(const std::vector<std::string>& arguments, std::size_t& loadPoints) {
    try {
        const cli::CommandLine commandLine = cli::parseCommandLine(arguments);
        if (commandLine.action != cli::CommandLine::Action::Design) return 0;
        const engine::DesignRequest sweep = engine::readDesignRequest(commandLine.design);
        const std::size_t designs = engine::designCount(sweep);
        const std::size_t loads = sweep.loads.size();
        loadPoints = loads != 0 && designs > SIZE_MAX / loads ? SIZE_MAX : designs * loads;
        return designs;
    } catch (const engine::RequestError&) {
        return 0;
    }
}

}  // namespace

DesignCommandRun runDesignCommand(const std::vector<std::string>& arguments, const DesignCommandLimits& limits) {
    DesignCommandRun run;
    run.designs = designCountOf(arguments, run.loadPoints);
    if (run.designs > limits.designs || run.loadPoints > limits.loadPoints) {
        run.status = DesignCommandRun::tooLarge;
        return run;
    }
    // The dialogue, paused at a key, reads no flag before its next reply's conversion
    // forgets them all; the command starts from the model's environment, as at the
    // terminal, and leaves it so.
    resetArithmeticFaults();
    TextOutput output;
    std::ostringstream errors;
    run.status = cli::runCommandLine(arguments, output, errors);
    resetArithmeticFaults();
    run.output = std::move(output.bytes);
    run.errors = errors.str();
    return run;
}

}  // namespace rectifier::web
