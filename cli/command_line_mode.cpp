#include "cli/command_line_mode.hpp"

#include "cli/command_line.hpp"
#include "cli/design_writer.hpp"
#include "cli/usage_error.hpp"

namespace rectifier::cli {

namespace {

// Every design of the sweep through `writer`; 1 when any of them has an error.
int writeDesigns(const DesignSweep& sweep, DesignWriter& writer) {
    int status = 0;
    LoadPointCache cache;
    forEachDesignCase(sweep, [&](const DesignCase& designCase) {
        const ComputedDesign design = computeDesignCase(designCase, sweep.loads, cache);
        if (!design.error.empty()) status = 1;
        writer.write(design);
    });
    writer.finish();
    return status;
}

}  // namespace

int runCommandLine(const std::vector<std::string>& arguments, ByteOutput& output, std::ostream& errors) {
    try {
        const CommandLine commandLine = parseCommandLine(arguments);
        if (commandLine.action != CommandLine::Action::Design) {
            output.write(commandLine.text);
            return 0;
        }
        const DesignSweep sweep = readDesignOptions(commandLine.design);
        const auto writer = makeDesignWriter(sweep.format, output);
        return writeDesigns(sweep, *writer);
    } catch (const UsageError& error) {
        errors << "rectifier: " << error.what();
        if (error.pointsToHelp()) errors << "; try 'rectifier --help'";
        errors << '\n';
        return 2;
    }
}

}  // namespace rectifier::cli
