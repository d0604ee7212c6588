#include "cli/command_line_mode.hpp"

#include <algorithm>
#include <chrono>

#include "cli/command_line.hpp"
#include "cli/design_exports.hpp"
#include "cli/design_pipeline.hpp"
#include "cli/design_writer.hpp"
#include "cli/names.hpp"
#include "cli/printable_text.hpp"
#include "cli/usage_error.hpp"
#include "fast/fast_cutoff_solver.hpp"

namespace rectifier::cli {

namespace {

// When the designs written so far go out to the reader: at once after a design that
// took long (a simulation), so that a long sweep shows its progress and a signal that
// ends it loses no finished design; after quick ones every few milliseconds, so that
// a fast sweep into a pipe is not slowed by a write per design.
class WriteOutPace {
public:
    bool due() {
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < interval) return false;
        last_ = now;
        return true;
    }

private:
    static constexpr std::chrono::milliseconds interval{10};
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// Every design of the sweep through `writer`, with its picture, netlist and
// simulation; 1 when any of them has an error or an export failed. The lines of a
// design's failed exports follow the design on the reader's side. With --simulate,
// `sweep.jobs` designs are simulated at once. One fast solver
// serves the whole run.
int writeDesigns(const DesignSweep& sweep, DesignWriter& writer, ByteOutput& output, std::ostream& errors,
                 OutputFiles& files) {
    int status = 0;
    FastCutoffSolver solver;
    DesignExports exports(sweep, errors, solver, files);
    WriteOutPace pace;
    DesignPipeline pipeline(exports, sweep.simulate ? static_cast<std::size_t>(sweep.jobs) : 1,
                            [&](const ComputedDesign& design, const std::string& failures) {
                                if (!design.error.empty()) status = 1;
                                writer.write(design);
                                if (pace.due() || !failures.empty()) output.flush();
                                errors << failures;
                            });
    forEachDesignCase(sweep, [&](const DesignCase& designCase) {
        pipeline.add(computeDesignCase(designCase, sweep.loads, solver));
    });
    pipeline.finish();
    writer.finish();
    output.flush();
    return std::max(status, exports.finish());
}

// --simulate on a machine or a build without ngspice: a usage error, told before any output.
void requireSimulator(const DesignSweep& sweep) {
    if (!sweep.simulate) return;
    const std::string whyNot = simulatorUnavailableReason();
    if (!whyNot.empty()) throw UsageError((sweep.refine ? "--refine: " : "--simulate: ") + whyNot);
}

}  // namespace

int runCommandLine(const std::vector<std::string>& arguments, ByteOutput& output, std::ostream& errors,
                   const TextEncoder& toShownCharacterSet) {
    DiskFiles files;
    return runCommandLine(arguments, output, errors, toShownCharacterSet, files);
}

int runCommandLine(const std::vector<std::string>& arguments, ByteOutput& output, std::ostream& errors,
                   const TextEncoder& toShownCharacterSet, OutputFiles& files) {
    const TextEncoder encoder =
        toShownCharacterSet ? toShownCharacterSet : [](std::string_view utf8) { return std::string(utf8); };
    try {
        const CommandLine commandLine = parseCommandLine(arguments, encoder(namesOf(CoreType::Shl).cyrillic) == namesOf(CoreType::Shl).latin);
        if (commandLine.action != CommandLine::Action::Design) {
            output.write(encoder(commandLine.text));
            return 0;
        }
        const DesignSweep sweep = readDesignOptions(commandLine.design);
        requireSimulator(sweep);
        const auto writer =
            makeDesignWriter(sweep.format, output, sweep.simulate, sweep.digits, encoder, sweep.refine);
        return writeDesigns(sweep, *writer, output, errors, files);
    } catch (const UsageError& error) {
        errors << "rectifier: " << printableText(error.what());
        if (error.pointsToHelp()) errors << "; try 'rectifier --help'";
        errors << '\n';
        return 2;
    }
}

}  // namespace rectifier::cli
