/*
 * Takes one command from its arguments to an exit status. Help and version text is encoded and
 * written at once, while a design command is read into a sweep, checked, and handed with a writer
 * to writeDesigns. The checks come before the writer is made, so a command they refuse leaves the
 * output untouched. UsageError ends here as one line and status 2; other exceptions pass to the
 * caller.
 */
#include "cli/command_line_mode.hpp"

#include "cli/command_line.hpp"
#include "cli/design_exports.hpp"
#include "cli/design_run.hpp"
#include "cli/design_writer.hpp"
#include "cli/names.hpp"
#include "cli/printable_text.hpp"
#include "cli/usage_error.hpp"

namespace rectifier::cli {

namespace {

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
                   const TextEncoder& toShownCharacterSet, OutputFiles& files, const StopCheck& stopRequested) {
    // Calling an empty std::function would throw, so a missing encoder is replaced by one that
    // returns the UTF-8 text unchanged.
    const TextEncoder encoder =
        toShownCharacterSet ? toShownCharacterSet : [](std::string_view utf8) { return std::string(utf8); };
    try {
        // The encoder is probed with one core name: if its Cyrillic spelling comes out equal to
        // the Latin one, the parser is told so.
        const CommandLine commandLine = parseCommandLine(arguments, encoder(namesOf(CoreType::Shl).cyrillic) == namesOf(CoreType::Shl).latin);
        if (commandLine.action != CommandLine::Action::Design) {
            output.write(encoder(commandLine.text));
            return 0;
        }
        const DesignSweep sweep = readDesignOptions(commandLine.design);
        requirePlottable(sweep);
        requireDistinctOutputs(sweep, files);
        requireSimulator(sweep);
        // Opening the plot file comes after the three checks, so a command they refuse never gets
        // this far.
        if (const std::string failure = openPlotFile(sweep, files); !failure.empty()) {
            errors << failure;
            return 1;  // a failed write, told before a sweep is computed in vain
        }
        const auto writer =
            makeDesignWriter(sweep.format, output, sweep.simulate, sweep.digits, encoder, sweep.refine);
        return writeDesigns(sweep, *writer, output, errors, files, stopRequested);
    } catch (const UsageError& error) {
        errors << "rectifier: " << printableText(error.what());
        if (error.pointsToHelp()) errors << "; try 'rectifier --help'";
        errors << '\n';
        return 2;
    }
}

}  // namespace rectifier::cli
