#include "cli/run_command.hpp"

#include "cli/command_line.hpp"
#include "cli/usage_error.hpp"
#include "engine/design_exports.hpp"
#include "engine/design_run.hpp"
#include "engine/design_writer.hpp"
#include "engine/input_names.hpp"
#include "engine/printable_text.hpp"
#include "engine/request_error.hpp"
#include "engine/study_writers.hpp"

namespace rectifier::cli {

using engine::DesignRequest;
using engine::DiskFiles;
using engine::OutputFiles;

namespace {

// A tolerance study of one design: 1 when the design itself has no cut-off angle.
int runTolerance(const CommandLine& commandLine, ByteOutput& output, const TextEncoder& encoder) {
    const engine::StudyRequest request = engine::readStudyRequest(commandLine.design, commandLine.study);
    engine::requireSimulator(request.design);
    const engine::StudyResult result = engine::runStudy(request, engine::studyThreads(request));
    engine::writeStudy(result, request.design.format, request.design.digits, encoder, output);
    return result.error.empty() ? 0 : 1;
}

}  // namespace

int runCommand(const std::vector<std::string>& arguments, ByteOutput& output, std::ostream& errors,
               const TextEncoder& toShownCharacterSet) {
    DiskFiles files;
    return runCommand(arguments, output, errors, toShownCharacterSet, files);
}

int runCommand(const std::vector<std::string>& arguments, ByteOutput& output, std::ostream& errors,
               const TextEncoder& toShownCharacterSet, OutputFiles& files,
               const engine::SweepInterruptions& interruptions) {
    const TextEncoder encoder =
        toShownCharacterSet ? toShownCharacterSet : [](std::string_view utf8) { return std::string(utf8); };
    try {
        const CommandLine commandLine =
            parseCommandLine(arguments, encoder(engine::namesOf(engine::CoreType::Shl).cyrillic) ==
                                            engine::namesOf(engine::CoreType::Shl).latin);
        if (commandLine.action == CommandLine::Action::Tolerance) return runTolerance(commandLine, output, encoder);
        if (commandLine.action != CommandLine::Action::Design) {
            output.write(encoder(commandLine.text));
            return 0;
        }
        const DesignRequest sweep = engine::readDesignRequest(commandLine.design);
        engine::requirePlottable(sweep);
        engine::requireDistinctOutputs(sweep, files);
        engine::requireSimulator(sweep);
        if (const std::string failure = engine::openPlotFile(sweep, files); !failure.empty()) {
            errors << failure;
            return 1;  // a failed write, told before a sweep is computed in vain
        }
        const auto writer = engine::makeDesignWriter(sweep.format, output, sweep.simulate, sweep.digits, encoder,
                                                     sweep.refine, sweep.parts.has_value(), sweep.csvUnits);
        return engine::writeDesigns(sweep, *writer, output, errors, files, interruptions);
    } catch (const engine::RequestError& error) {
        errors << "rectifier: " << engine::printableText(error.what());
        if (error.pointsToHelp()) errors << "; try 'rectifier --help'";
        errors << '\n';
        return 2;
    }
}

}  // namespace rectifier::cli
