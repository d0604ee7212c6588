#include "web/design_view_run.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <variant>

#include "arith/numeric.hpp"
#include "console/devices.hpp"
#include "engine/design_exports.hpp"
#include "engine/design_run.hpp"
#include "engine/design_writer.hpp"
#include "engine/figure_lines.hpp"
#include "engine/json_text.hpp"
#include "engine/output_files.hpp"
#include "engine/parts_catalogue.hpp"
#include "engine/printable_text.hpp"
#include "engine/request_error.hpp"
#include "engine/request_options.hpp"
#include "engine/study_options.hpp"
#include "engine/study_request.hpp"
#include "engine/study_run.hpp"
#include "engine/study_writers.hpp"
#include "engine/sweep.hpp"
#include "engine/value_list.hpp"

namespace rectifier::web {

namespace {

constexpr const char* plotName = "rectifier.svg";
constexpr const char* netlistName = "rectifier.cir";

// Standard output kept as its bytes.
class TextOutput final : public ByteOutput {
public:
    std::string bytes;
    void flush() override {}

private:
    void overflow(std::string_view data) override { bytes += data; }
};

// The files a run writes, kept in the order written.
class KeptFiles final : public engine::OutputFiles {
public:
    std::vector<std::pair<std::string, std::string>> files;
    std::string write(const std::string& path, const std::string& text) override {
        files.emplace_back(path, text);
        return {};
    }
};

// The form's one field that is no option: the command, design (the default) or check.
constexpr const char* commandField = "command";

// The catalogue's field holds the text of the file chosen, not its path.
constexpr const char* catalogueField = "catalogue";

// The study's own fields, beside the design's options that a study takes.
const engine::StudyOption* studyField(const std::string& name) {
    const engine::StudyOption* option = engine::studyOption(name);
    return option != nullptr && option->onPage ? option : nullptr;
}

bool isCheck(const std::vector<FormField>& fields) {
    for (const auto& [name, text] : fields) {
        if (name != commandField) continue;
        if (text == "check") return true;
        if (text != "design" && !text.empty()) {
            throw engine::RequestError("the command '" + text + "' is neither design nor check");
        }
    }
    return false;
}

// The capacitor's tolerance as the design takes it, either side: the study's band
// "-20/+50" gives the design its low side, which the parts list and the supply as
// built keep.
std::string designCapacitorTolerance(const std::string& text) {
    if (text.size() > 1 && text[0] == '-' && text.find('/') != std::string::npos) {
        return text.substr(1, text.find('/') - 1);
    }
    return text;
}

// The request input of the form's fields for its command; a name the form does not
// have, or the command does not take, is refused, and the study's own fields are left
// to the study.
engine::RequestInput requestInputOf(const std::vector<FormField>& fields) {
    engine::RequestInput input;
    input.check = isCheck(fields);
    const engine::Command command = input.check ? engine::CheckCommand : engine::DesignCommand;
    for (const auto& [name, given] : fields) {
        if (name == commandField || name == catalogueField) continue;
        const engine::RequestOption* option = engine::requestOption(name);
        if (option == nullptr && studyField(name) != nullptr) continue;
        if (option == nullptr || !option->takenBy(engine::Page) || !option->takenBy(command)) {
            throw engine::RequestError("the form has no field '" + name + "'");
        }
        const std::string text = name == "capacitor-tolerance" ? designCapacitorTolerance(given) : given;
        if (text.empty()) continue;
        if (const auto* list = std::get_if<engine::GivenValues engine::RequestInput::*>(&option->field)) {
            (input.**list).emplace_back(text);
        } else if (const auto* value = std::get_if<std::string engine::RequestInput::*>(&option->field)) {
            input.** value = text;
        } else if (text == "true") {
            input.*std::get<bool engine::RequestInput::*>(option->field) = true;
        } else {
            throw engine::RequestError("--" + name + " " + text + ": takes no value");
        }
    }
    return input;
}

// The outputs of `output` set in the request: what the form's fields cannot set.
void setOutputs(engine::DesignRequest& request, DesignViewOutput output, double plotWidth) {
    request.format = output == DesignViewOutput::Csv ? engine::OutputFormat::Csv : engine::OutputFormat::Json;
    request.plotWidth = plotWidth;
    if (output == DesignViewOutput::Records) request.plotFile = plotName;
    if (output == DesignViewOutput::Netlists) request.spiceFile = netlistName;
}

std::unique_ptr<engine::DesignWriter> writerOf(const engine::DesignRequest& request, DesignViewOutput output,
                                               ByteOutput& bytes) {
    if (output == DesignViewOutput::Records) return engine::makeGroupedJsonWriter(bytes, request.digits);
    // The page's CSV is read by people in a spreadsheet: its headings say their units.
    return engine::makeDesignWriter(request.format, bytes, false, request.digits, {}, false, false, true);
}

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

// The designs and load points the fields ask for, counted before any list is expanded
// or any value read, so that a pasted range of a million values is declined at once;
// the circuits, cores, U0, I0 and ripple must be given (else the rules refuse them).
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

// The parts of the catalogue's field, for the parts list to choose from.
void readCatalogue(const std::vector<FormField>& fields, engine::DesignRequest& request) {
    for (const auto& [name, text] : fields) {
        if (name != catalogueField || text.empty()) continue;
        const std::string shownName = "(the file chosen)";
        if (!request.parts) throw engine::RequestError("--catalogue " + shownName + ": needs --parts");
        request.parts->catalogue = engine::readCatalogueText(shownName, text);
    }
}

bool beyond(const DesignViewRun& run, const DesignViewLimits& limits) {
    return run.designs > limits.designs || run.loadPoints > limits.loadPoints;
}

// The run of `fields` within `limits`; a refusal raises.
void computeRun(DesignViewRun& run, const std::vector<FormField>& fields, DesignViewOutput output,
                const DesignViewLimits& limits, double plotWidth) {
    const engine::RequestInput input = requestInputOf(fields);
    run.designs = countedDesigns(input, run.loadPoints);
    if (beyond(run, limits)) {
        run.status = DesignViewRun::tooLarge;
        return;
    }
    engine::DesignRequest request = engine::readDesignRequest(input);
    readCatalogue(fields, request);
    run.designs = engine::designCount(request);
    run.loadPoints = saturatingProduct(run.designs, request.loads.size());
    if (beyond(run, limits)) {
        run.status = DesignViewRun::tooLarge;
        return;
    }
    setOutputs(request, output, plotWidth);
    engine::requirePlottable(request);
    KeptFiles files;
    TextOutput bytes;
    std::ostringstream errors;
    const auto writer = writerOf(request, output, bytes);
    run.status = engine::writeDesigns(request, *writer, bytes, errors, files);
    run.output = std::move(bytes.bytes);
    run.errors = errors.str();
    run.files = std::move(files.files);
}

// The worst corners of the one design, or the one check, of `fields` as the view shows them: the design's
// heading and error, and a line a figure.
std::string cornersRecord(const std::vector<FormField>& fields) {
    engine::StudyInput tolerances;
    std::vector<FormField> designFields;
    for (const auto& [name, text] : fields) {
        if (const engine::StudyOption* field = studyField(name)) {
            tolerances.*field->text = text;
        } else if (name == commandField) {
            designFields.emplace_back(name, text);
        } else if (const engine::RequestOption* option = engine::requestOption(name);
                   option != nullptr && option->takenBy(engine::ToleranceCommand)) {
            designFields.emplace_back(name, text);
        }
    }
    const engine::StudyRequest request = engine::readStudyRequest(requestInputOf(designFields), tolerances);
    const engine::StudyResult result = engine::runStudy(request, 1);
    std::string text = "{\"heading\":";
    engine::appendJsonString(text, engine::designHeading(result.designCase));
    text += ",\"error\":";
    engine::appendJsonString(text, result.error);
    text += ",\"corners\":[";
    bool first = true;
    for (const engine::CornerLine& line : engine::cornerLines(result, request.design.digits)) {
        text += first ? "{\"figure\":" : ",{\"figure\":";
        first = false;
        engine::appendJsonString(text, line.figure);
        text += ",\"unit\":";
        engine::appendJsonString(text, line.unit);
        text += ",\"nominal\":";
        engine::appendJsonString(text, line.nominal);
        text += ",\"worst\":";
        engine::appendJsonString(text, line.worst.value_or(""));
        text += ",\"corner\":";
        engine::appendJsonString(text, line.worst ? line.corner : "no cut-off angle");
        text += '}';
    }
    return text + "]}\n";
}

}  // namespace

DesignViewRun runDesignView(const std::vector<FormField>& fields, DesignViewOutput output,
                            const DesignViewLimits& limits, double plotWidth) {
    DesignViewRun run;
    // The dialogue, paused at a key, reads no flag before its next reply's conversion
    // forgets them all; the run starts from the model's environment, as at the
    // terminal, and leaves it so.
    resetArithmeticFaults();
    try {
        if (output == DesignViewOutput::Corners) {
            run.designs = 1;
            run.output = cornersRecord(fields);
        } else {
            computeRun(run, fields, output, limits, plotWidth);
        }
    } catch (const engine::RequestError& refusal) {
        run.status = 2;
        run.errors = "rectifier: " + engine::printableText(refusal.what());
        if (refusal.pointsToHelp()) run.errors += "; try 'rectifier --help'";
        run.errors += '\n';
    }
    resetArithmeticFaults();
    return run;
}

}  // namespace rectifier::web
