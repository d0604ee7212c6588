#include "web/design_command.hpp"

#include <cstdint>
#include <sstream>
#include <variant>

#include "arith/numeric.hpp"
#include "cli/command_line.hpp"
#include "cli/command_line_mode.hpp"
#include "engine/sweep.hpp"
#include "engine/request_error.hpp"
#include "engine/value_list.hpp"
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

std::size_t saturatingProduct(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t most = SIZE_MAX;
    if (a != 0 && b > most / a) return SIZE_MAX;
    return static_cast<std::size_t>(a * b);
}

// How many values an option's lists give, counted from their texts alone (a number
// given as such is one); `none` when the option is not given.
std::uint64_t valueCountOf(const engine::GivenValues& given, std::uint64_t none) {
    if (given.empty()) return none;
    std::uint64_t count = 0;
    for (const engine::GivenValue& value : given) {
        const auto* text = std::get_if<std::string>(&value);
        const std::uint64_t values = text == nullptr ? 1 : engine::valueCount(*text);
        count = values > UINT64_MAX - count ? UINT64_MAX : count + values;
    }
    return count;
}

// The designs and load points the option texts ask for, counted before any list is
// expanded or any value read, so that a pasted range of a million values is declined
// at once; the circuits, cores, U0, I0 and ripple must be given (else the command
// refuses them itself).
std::size_t countedDesigns(const engine::RequestInput& input, std::size_t& loadPoints) {
    std::size_t designs = 1;
    for (const auto* texts : {&input.circuits, &input.cores, &input.voltages, &input.currents, &input.ripples}) {
        designs = saturatingProduct(designs, valueCountOf(*texts, 0));
    }
    for (const auto* texts : {&input.frequencies, &input.diodeDrops, &input.fluxDensities, &input.mainsTolerances}) {
        designs = saturatingProduct(designs, valueCountOf(*texts, 1));
    }
    loadPoints = saturatingProduct(designs, valueCountOf(input.loads, 0));
    return designs;
}

// The designs that `arguments` ask for, or 0 where the command refuses them (it then
// says why itself); more than `limits` take are counted from the texts alone.
std::size_t designCountOf(const std::vector<std::string>& arguments, const DesignCommandLimits& limits,
                          std::size_t& loadPoints) {
    try {
        const cli::CommandLine commandLine = cli::parseCommandLine(arguments);
        if (commandLine.action != cli::CommandLine::Action::Design) return 0;
        const std::size_t counted = countedDesigns(commandLine.design, loadPoints);
        if (counted > limits.designs || loadPoints > limits.loadPoints) return counted;
        const engine::DesignRequest sweep = engine::readDesignRequest(commandLine.design);
        const std::size_t designs = engine::designCount(sweep);
        loadPoints = saturatingProduct(designs, sweep.loads.size());
        return designs;
    } catch (const engine::RequestError&) {
        return 0;
    }
}

}  // namespace

DesignCommandRun runDesignCommand(const std::vector<std::string>& arguments, const DesignCommandLimits& limits) {
    DesignCommandRun run;
    run.designs = designCountOf(arguments, limits, run.loadPoints);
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
