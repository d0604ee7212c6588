// A design's simulation in a child process, and its outcome through the pipe: the
// figures as the shortest decimals that read back as the same doubles.

#include <cfenv>
#include <charconv>
#include <sstream>
#include <vector>

#include "simulation/simulator.hpp"

namespace rectifier {

namespace {

constexpr const char* figuresTag = "figures";
constexpr const char* errorTag = "error ";

// The figures of a simulation in one fixed order.
std::vector<double*> fieldsOf(DesignSimulation& simulation) {
    SimulatedFigures& f = simulation.figures;
    return {&f.outputVoltage, &f.ripplePeakToPeak, &f.diodePeakCurrent, &f.diodeAverageCurrent,
            &f.diodeRmsCurrent, &f.windingCurrent, &f.capacitorRippleCurrent, &simulation.surgeCurrent,
            &simulation.lowLineVoltage, &simulation.highLineNoLoadVoltage};
}

// Without a precision, to_chars writes the fewest digits that read back as the same double. It
// puts no terminating zero, so the string is built from the two ends.
std::string shortest(double value) {
    char text[32];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

SimulationOutcome failed(std::string error) { return {.simulation = std::nullopt, .error = std::move(error)}; }

}  // namespace

std::string encodeOutcome(const SimulationOutcome& outcome) {
    if (!outcome.simulation) return errorTag + outcome.error;
    DesignSimulation simulation = *outcome.simulation;
    std::string bytes = figuresTag;
    for (const double* field : fieldsOf(simulation)) bytes += " " + shortest(*field);
    return bytes;
}

SimulationOutcome decodeOutcome(const std::string& bytes) {
    if (bytes.starts_with(errorTag)) return failed(bytes.substr(std::char_traits<char>::length(errorTag)));
    if (!bytes.starts_with(figuresTag)) return failed("the simulation gave no answer");
    DesignSimulation simulation;
    const char* next = bytes.data() + std::char_traits<char>::length(figuresTag);
    const char* end = bytes.data() + bytes.size();
    for (double* field : fieldsOf(simulation)) {
        if (next == end || *next != ' ') return failed("the simulation's answer is cut short");
        const auto read = std::from_chars(next + 1, end, *field);
        if (read.ec != std::errc{}) return failed("the simulation's answer is not a number");
        next = read.ptr;
    }
    if (next != end) return failed("the simulation's answer is too long");
    return {.simulation = simulation, .error = {}};
}

// The request is captured by value, so the work does not depend on the caller's object after the
// constructor returns.
PendingSimulation::PendingSimulation(const SimulationRequest& request, const PrivateDirectory& directory,
                                     std::chrono::milliseconds timeLimit)
    : run_(std::make_unique<IsolatedRun>([request] { return encodeOutcome(runDesignSimulation(request)); },
                                         directory, timeLimit)) {}

SimulationOutcome PendingSimulation::finish() {
    // Reading the figures back rounds (an inexact flag), which the design arithmetic
    // of the caller must not see.
    std::fenv_t callers;
    std::fegetenv(&callers);
    IsolatedOutcome outcome = run_->finish();
    SimulationOutcome simulation = outcome.answer ? decodeOutcome(*outcome.answer) : failed(outcome.failure);
    std::fesetenv(&callers);
    return simulation;
}

SimulationOutcome simulateDesign(const SimulationRequest& request, const PrivateDirectory& directory) {
    return PendingSimulation(request, directory).finish();
}

}  // namespace rectifier
