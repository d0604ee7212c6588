// Random argument lists through the whole command line: parser, options, one small
// sweep of designs and every export, the files kept in memory and never simulated.
// The status is 0, 1 or 2; a usage error is one line with nothing on standard output;
// otherwise every CSV record has the header's fields, the JSON reads back, the
// plot is well-formed XML and each netlist is printable ASCII closed by ".end".
// Each design of the sweep, computed by the fast solver (which reads the fault flags
// once a design and once a row) and by the plain one (which checks every
// assignment), has the same figures, ratings, rows and fault.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "arith/numeric.hpp"
#include "cli/command_line.hpp"
#include "cli/run_command.hpp"
#include "engine/output_files.hpp"
#include "engine/request_error.hpp"
#include "engine/study_request.hpp"
#include "engine/sweep.hpp"
#include "fast/fast_cutoff_solver.hpp"
#include "testing/fake_devices.hpp"
#include "testing/fuzz_require.hpp"
#include "testing/well_formed_xml.hpp"

#include <nlohmann/json.hpp>

using namespace rectifier;
using namespace rectifier::cli;
using namespace rectifier::engine;

namespace {

using rectifier::test_support::require;

// Designs times rows beyond this are left at the parse: a long sweep tells nothing a
// short one does not, and would only slow the search.
constexpr std::size_t largestRun = 2000;
// Monte Carlo samples beyond this are left at the parse, for the same reason.
constexpr std::uint64_t largestStudy = 10000;

// Standard output and standard error go to files of these names; a name that starts
// with "dev" is a device, one that ends in '/' a folder.
constexpr std::string_view standardOutputFile = "out.json";
constexpr std::string_view standardErrorFile = "err.log";

class MemoryFiles final : public OutputFiles {
public:
    std::string write(const std::string& path, const std::string& text) override {
        files[path] = text;
        return {};
    }
    std::optional<std::string> fileKey(const std::string& path) override {
        if (!specialKind(path).empty()) return std::nullopt;
        return path;
    }
    std::optional<std::string> standardOutputKey() override { return std::string(standardOutputFile); }
    std::optional<std::string> standardErrorKey() override { return std::string(standardErrorFile); }
    std::string specialKind(const std::string& path) override {
        if (path.ends_with('/')) return "folder";
        return path.starts_with("dev") ? "device" : "";
    }
    std::map<std::string, std::string> files;
};

// The arguments of the input: its texts between NUL bytes.
std::vector<std::string> argumentsOf(std::string_view input) {
    std::vector<std::string> arguments;
    for (std::size_t start = 0; start <= input.size();) {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        arguments.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

// Whether the command is one to run here: help, version, or a design sweep that is
// small and not simulated. A usage error is run too (it stops before any design).
bool worthRunning(const std::vector<std::string>& arguments) {
    try {
        const cli::CommandLine commandLine = parseCommandLine(arguments);
        if (commandLine.action == CommandLine::Action::Tolerance) {
            // A study of a few batches: more samples only take longer.
            return readStudyRequest(commandLine.design, commandLine.study).samples <= largestStudy;
        }
        if (commandLine.action != CommandLine::Action::Design) return true;
        const DesignRequest sweep = readDesignRequest(commandLine.design);
        if (sweep.simulate) return false;
        const std::size_t rows = 1 + std::max(sweep.loads.size(), std::size_t{16});
        return designCount(sweep) <= largestRun / rows;
    } catch (const engine::RequestError&) {
        return true;
    }
}
// No control byte but the line ends `allowed`.
void requirePrintable(std::string_view text, std::string_view allowed) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        require((byte >= 0x20 && byte != 0x7F) || allowed.find(c) != std::string_view::npos);
    }
}

// The fields of each CSV record (RFC 4180, CR LF), every record ended.
std::vector<std::size_t> csvFieldCounts(std::string_view text) {
    std::vector<std::size_t> counts;
    std::size_t fields = 1;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') ++i;
            else if (c == '"') quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            ++fields;
        } else if (c == '\r') {
            require(i + 1 < text.size() && text[i + 1] == '\n');
            counts.push_back(fields);
            fields = 1;
            ++i;
        }
    }
    require(!quoted && fields == 1 && !text.empty() && text.back() == '\n');
    return counts;
}

void requireWholeCsv(std::string_view text) {
    const std::vector<std::size_t> counts = csvFieldCounts(text);
    require(!counts.empty());
    for (const std::size_t count : counts) require(count == counts.front());
}

void requireNetlist(std::string_view text) {
    requirePrintable(text, "\n");
    for (const char c : text) require(static_cast<unsigned char>(c) < 0x80);
    require(text.size() >= 5 && text.substr(text.size() - 5) == ".end\n");
}

void requireOutputs(const std::vector<std::string>& arguments, const std::string& output, const MemoryFiles& files) {
    const cli::CommandLine commandLine = parseCommandLine(arguments);
    const bool study = commandLine.action == CommandLine::Action::Tolerance;
    if (commandLine.action != CommandLine::Action::Design && !study) {
        require(output == commandLine.text);
        return;
    }
    const OutputFormat format = readDesignRequest(commandLine.design).format;
    if (format == OutputFormat::Csv) requireWholeCsv(output);
    if (format == OutputFormat::Json) require(nlohmann::json::accept(output));
    if (format == OutputFormat::Text) requirePrintable(output, "\n");
    if (study) {
        require(files.files.empty());
        return;
    }
    // Netlists numbered beside a device or inside a folder were refused.
    const std::string& spice = commandLine.design.spiceFile;
    const bool special = !spice.empty() && !MemoryFiles().specialKind(spice).empty();
    for (const auto& [path, text] : files.files) {
        require(!special || path == spice || path == commandLine.design.plotFile);
        if (path == commandLine.design.plotFile) {
            require(test_support::isWellFormedXml(text));
        } else {
            requireNetlist(text);
        }
    }
}

// The bits of every figure of a computed design, and what went wrong.
std::string bitsOf(const ComputedDesign& design) {
    std::string bits = design.error;
    const auto add = [&bits](const auto& record) {
        bits.append(reinterpret_cast<const char*>(&record), sizeof record);
    };
    if (design.figures) {
        add(design.figures->chargePath);
        if (const CutoffSolution* cutoff = design.cutoff()) add(*cutoff);
        if (const DesignResult* result = design.result()) add(*result);
    }
    if (design.ratings) {
        const PartRatings& r = *design.ratings;
        for (const Single figure :
             {r.noLoadVoltage, r.diodeReverseVoltage, r.secondaryPower, r.capacitorCount, r.capacitorVoltage,
              r.capacitorRippleCurrent, r.ripplePeakToPeak, r.surgeCurrent, r.lowLineVoltage.value_or(-1),
              r.highLineNoLoadVoltage, r.highLineDiodeReverseVoltage}) {
            add(figure);
        }
    }
    for (const LoadRow& row : design.load) {
        add(row.current);
        add(row.shownVoltage.value_or(-1));
        if (row.point) add(*row.point);
    }
    return bits;
}

void requireBothSolversAgree(const std::vector<std::string>& arguments) {
    const cli::CommandLine commandLine = parseCommandLine(arguments);
    if (commandLine.action != CommandLine::Action::Design) return;
    const DesignRequest sweep = readDesignRequest(commandLine.design);
    FastCutoffSolver fast;
    PlainCutoffSolver plain;
    forEachDesignCase(sweep, [&](const DesignCase& designCase) {
        const std::string fastBits = bitsOf(computeDesignCase(designCase, sweep.loads, fast));
        resetArithmeticFaults();
        require(bitsOf(computeDesignCase(designCase, sweep.loads, plain)) == fastBits);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> arguments = argumentsOf(std::string_view(reinterpret_cast<const char*>(data), size));
    resetArithmeticFaults();  // as a fresh process starts
    if (!worthRunning(arguments)) return 0;
    resetArithmeticFaults();
    test_support::StringOutput output;
    std::ostringstream errors;
    MemoryFiles files;
    const int status = runCommand(arguments, output, errors, {}, files);
    require(status == 0 || status == 1 || status == 2);
    const std::string told = errors.str();
    if (status == 2) {
        require(output.bytes.empty() && files.files.empty());
        require(told.starts_with("rectifier: ") && told.find('\n') == told.size() - 1);
        return 0;
    }
    requirePrintable(told, "\n");
    // No file written is one that standard output or standard error appends to.
    for (const auto& [path, text] : files.files) require(path != standardOutputFile && path != standardErrorFile);
    requireOutputs(arguments, output.bytes, files);
    resetArithmeticFaults();
    requireBothSolversAgree(arguments);
    resetArithmeticFaults();
    return 0;
}
