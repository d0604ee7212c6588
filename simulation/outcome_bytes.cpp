// A design's simulation outcome as bytes, for the process that runs it to send back:
// the figures as the shortest decimals that read back as the same doubles.

#include <charconv>
#include <string_view>
#include <vector>

#include "simulation/simulator.hpp"

namespace rectifier {

namespace {

constexpr const char* figuresTag = "figures";
constexpr const char* refinedTag = " refined";
constexpr const char* refinementErrorTag = "\nrefinement-error ";
constexpr const char* errorTag = "error ";

std::vector<double*> fieldsOf(SimulatedFigures& f) {
    return {&f.outputVoltage,   &f.ripplePeakToPeak, &f.diodePeakCurrent,      &f.diodeAverageCurrent,
            &f.diodeRmsCurrent, &f.windingCurrent,   &f.capacitorRippleCurrent};
}

// The figures of a simulation in one fixed order.
std::vector<double*> fieldsOf(DesignSimulation& simulation) {
    std::vector<double*> fields = fieldsOf(simulation.figures);
    fields.insert(fields.end(), {&simulation.surgeCurrent, &simulation.troughVoltage, &simulation.lowLineVoltage,
                                 &simulation.lowLineTroughVoltage, &simulation.highLineNoLoadVoltage});
    return fields;
}

std::string shortest(double value) {
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

SimulationOutcome failed(std::string error) { return {.simulation = std::nullopt, .error = std::move(error)}; }

// Reads " number" into each field in turn; false when the bytes do not hold them.
template <typename Number>
bool readFields(const char*& next, const char* end, const std::vector<Number*>& fields) {
    for (Number* field : fields) {
        if (next == end || *next != ' ') return false;
        const auto read = std::from_chars(next + 1, end, *field);
        if (read.ec != std::errc{}) return false;
        next = read.ptr;
    }
    return true;
}

bool readRefinement(const char*& next, const char* end, Refinement& refinement) {
    const std::string_view tag(refinedTag);
    if (std::string_view(next, static_cast<std::size_t>(end - next)).substr(0, tag.size()) != tag) return false;
    next += tag.size();
    double windingVoltage = 0;
    double capacitance = 0;
    if (!readFields<double>(next, end, {&windingVoltage, &capacitance})) return false;
    refinement.windingVoltage = static_cast<Single>(windingVoltage);
    refinement.filterCapacitance = static_cast<Single>(capacitance);
    return readFields(next, end, fieldsOf(refinement.figures)) && readFields<int>(next, end, {&refinement.runs}) &&
           readFields<double>(next, end, {&refinement.surgeCurrent, &refinement.highLineNoLoadVoltage});
}

}  // namespace

std::string encodeOutcome(const SimulationOutcome& outcome) {
    if (!outcome.simulation) return errorTag + outcome.error;
    DesignSimulation simulation = *outcome.simulation;
    std::string bytes = figuresTag;
    for (const double* field : fieldsOf(simulation)) bytes += " " + shortest(*field);
    if (simulation.refinement) {
        Refinement& refinement = *simulation.refinement;
        bytes += refinedTag;
        bytes += " " + shortest(refinement.windingVoltage) + " " + shortest(refinement.filterCapacitance);
        for (const double* field : fieldsOf(refinement.figures)) bytes += " " + shortest(*field);
        bytes += " " + std::to_string(refinement.runs);
        bytes += " " + shortest(refinement.surgeCurrent) + " " + shortest(refinement.highLineNoLoadVoltage);
    }
    if (!simulation.refinementError.empty()) bytes += refinementErrorTag + simulation.refinementError;
    return bytes;
}

SimulationOutcome decodeOutcome(const std::string& bytes) {
    if (bytes.starts_with(errorTag)) return failed(bytes.substr(std::char_traits<char>::length(errorTag)));
    if (!bytes.starts_with(figuresTag)) return failed("the simulation gave no answer");
    DesignSimulation simulation;
    const char* next = bytes.data() + std::char_traits<char>::length(figuresTag);
    const char* end = bytes.data() + bytes.size();
    if (!readFields(next, end, fieldsOf(simulation))) return failed("the simulation's answer is cut short");
    if (next != end && *next == ' ') {
        Refinement refinement;
        if (!readRefinement(next, end, refinement)) return failed("the simulation's refinement is cut short");
        simulation.refinement = refinement;
    }
    const std::string_view rest(next, static_cast<std::size_t>(end - next));
    if (rest.starts_with(refinementErrorTag)) {
        simulation.refinementError = rest.substr(std::char_traits<char>::length(refinementErrorTag));
    } else if (!rest.empty()) {
        return failed("the simulation's answer is too long");
    }
    return {.simulation = simulation, .error = {}};
}

}  // namespace rectifier
