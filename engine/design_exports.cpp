#include "engine/design_exports.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <variant>

#include "arith/decimal_chars.hpp"
#include "engine/figures.hpp"
#include "engine/input_names.hpp"
#include "engine/printable_text.hpp"
#include "engine/request_error.hpp"
#include "engine/shortest_number.hpp"
#include "plot/design_names.hpp"
#include "plot/svg_plot.hpp"
#include "simulation/simulator.hpp"

namespace rectifier::engine {

namespace {

// "bridge, SHL, U0 = 12 V, I0 = 1 A, ripple 5 %, 50 Hz, diode drop 0.7 V": the core in
// Latin letters, so that the netlist is plain ASCII for every SPICE program.
std::string netlistTitle(const DesignCase& c) {
    PlottedDesign named{.circuit = std::string(circuitName(c.circuit)),
                        .core = std::string(namesOf(c.core).latin),
                        .input = c.input,
                        .ripplePercent = c.ripple};
    return designName(named) + ", " + shortestText(c.constants.supplyFrequency) + " Hz, diode drop " +
           shortestText(c.constants.diodeDrop) + " V";
}

CurvePoint curvePointOf(const LoadRow& row) {
    return {row.current, row.point ? std::optional{row.point->voltage} : std::nullopt};
}

// The line on standard error for a file that cannot be written.
std::string cannotWriteLine(const std::string& path, const std::string& failure) {
    return "rectifier: " + printableText("cannot write " + path + ": " + failure) + '\n';
}

// The ± supply's netlist draws the designed (heavier) rail as the positive one, whose
// figures the simulation measures, and the lighter one below the tap.
Single otherRailCurrent(const DesignCase& c) {
    if (c.circuit != RectifierKind::Dual || c.supply.negativeCurrent <= 0) return 0;
    return c.supply.negativeCurrent < c.current ? c.supply.negativeCurrent : c.current;
}

}  // namespace

std::string netlistPath(const std::string& given, std::size_t number, std::size_t count) {
    if (count == 1) return given;
    const std::size_t nameStart = given.find_last_of('/') == std::string::npos ? 0 : given.find_last_of('/') + 1;
    std::size_t dot = given.find_last_of('.');
    if (dot == std::string::npos || dot <= nameStart) dot = given.size();
    return given.substr(0, dot) + "-" + std::to_string(number) + given.substr(dot);
}

void requirePlottable(const DesignRequest& sweep) {
    if (sweep.plotFile.empty()) return;
    const std::size_t count = designCount(sweep);
    // The curves are counted first, so that their product with the points cannot overflow.
    const std::size_t points = count > maxPlotCurves ? 0 : count * plottedPointCount(sweep.loads.size());
    const std::string refusal = plotRefusal(count, points);
    if (!refusal.empty()) throw RequestError("--plot " + sweep.plotFile + ": " + refusal);
}

std::string openPlotFile(const DesignRequest& sweep, OutputFiles& files) {
    if (sweep.plotFile.empty()) return {};
    const std::string failure = files.open(sweep.plotFile);
    return failure.empty() ? std::string() : cannotWriteLine(sweep.plotFile, failure);
}

DesignExports::DesignExports(const DesignRequest& sweep, std::ostream& errors, CutoffSolver& solver, OutputFiles& files)
    : sweep_(sweep), errors_(errors), designCount_(designCount(sweep)), solver_(solver), files_(files) {}

PlottedDesign plottedDesignOf(const ComputedDesign& design, bool atLoadCurrents, CutoffSolver& solver) {
    const DesignCase& c = design.designCase;
    PlottedDesign plotted{.circuit = std::string(circuitName(c.circuit)),
                          .core = std::string(namesOf(c.core).cyrillic),
                          .input = c.input,
                          .ripplePercent = c.ripple,
                          .constants = c.constants};
    const DesignResult* result = design.result();
    if (result == nullptr) {
        plotted.error = design.error.empty() ? "no cut-off angle" : design.error;
        return plotted;
    }
    if (atLoadCurrents) {
        forEachLoadRow(design, [&](const LoadRow& row) { plotted.points.push_back(curvePointOf(row)); });
        return plotted;
    }
    std::vector<LoadRow> rows;
    try {
        appendLoadRows(rows, c, *result, defaultPlotCurrents(c.current), solver);
        for (const LoadRow& row : rows) plotted.points.push_back(curvePointOf(row));
    } catch (const RuntimeError& fault) {
        plotted.error = faultMessage(fault.number());
    }
    return plotted;
}

namespace {

// A transformer the parts list took from the user's catalogue is simulated as it is: its
// open-circuit voltage behind the resistance its regulation gives, (no-load − full-load
// voltage) ÷ rated current, instead of the method's U2 and r_tr.
void drawCatalogueTransformer(const ComputedDesign& design, SimulationCase& drawn) {
    if (!design.parts || !design.parts->transformer || design.parts->transformer->source.line == 0) return;
    const parts::TransformerPart& transformer = *design.parts->transformer;
    if (!(transformer.current.value > 0)) return;
    drawn.result.windingVoltage = transformer.noLoadVoltage;
    drawn.result.windingResistance = static_cast<Single>(
        (static_cast<double>(transformer.noLoadVoltage) - transformer.voltage.value) / transformer.current.value);
    drawn.parts.transformerSource = parts::catalogueLineOf(transformer.source);
}

}  // namespace

SimulationRequest simulationRequestOf(const ComputedDesign& design) {
    const DesignCase& c = design.designCase;
    SimulationRequest request{.design = {.input = c.input,
                                         .result = *design.result(),
                                         .constants = c.constants,
                                         .title = netlistTitle(c),
                                         .parts = c.bench,
                                         .negativeCurrent = otherRailCurrent(c)},
                              .mainsTolerance = static_cast<double>(mainsFractionOf(c.constants.mainsTolerance))};
    drawCatalogueTransformer(design, request.design);
    return request;
}

Netlist designNetlist(const ComputedDesign& design) { return netlistOf(simulationRequestOf(design).design); }

std::optional<SimulationRequest> DesignExports::add(ComputedDesign& design) {
    ++designNumber_;
    if (!sweep_.plotFile.empty()) plotted_.push_back(plottedDesignOf(design, !sweep_.loads.empty(), solver_));
    if (design.result() == nullptr) return std::nullopt;
    if (sweep_.spiceFile.empty() && !sweep_.simulate) return std::nullopt;
    Netlist netlist;
    try {
        netlist = designNetlist(design);
    } catch (const NetlistError& failure) {
        fail("netlist of " + netlistTitle(design.designCase) + ": " + failure.what());
        return std::nullopt;
    }
    // With --refine the netlist is the refined design's, written once it is known.
    if (sweep_.refine && !sweep_.spiceFile.empty()) {
        refinedNetlists_.push_back(designNumber_);
    } else if (!sweep_.spiceFile.empty()) {
        writeFile(netlistPath(sweep_.spiceFile, designNumber_, designCount_), netlist.text());
    }
    if (!sweep_.simulate) return std::nullopt;
    SimulationRequest request = simulationRequestOf(design);
    request.refine = sweep_.refine;
    return request;
}

namespace {

bool holdable(double figure) {
    return std::isfinite(figure) && std::fabs(figure) <= std::numeric_limits<Single>::max();
}

// "simulated_output_voltage is 1e+300, not a finite number a figure holds": the first
// figure of `group` that no Single holds, named by its key; nothing when every one is held.
std::optional<std::string> unholdableFigure(const ComputedDesign& design, FigureGroup group) {
    for (const Figure& figure : designFigures()) {
        if (figure.group != group) continue;
        const FigureReading reading = figure.read(design);
        const double* value = std::get_if<double>(&reading);
        if (value == nullptr || holdable(*value)) continue;
        char text[32];
        const auto end = decimal_chars::toChars(text, text + sizeof text, *value).ptr;
        return std::string(figure.key) + " is " + std::string(text, end) + ", not a finite number a figure holds";
    }
    return std::nullopt;
}

// A simulation with a figure that cannot be shown is told as the design's failure,
// and a refined design with one as the refinement's.
SimulationOutcome withHoldableFigures(ComputedDesign& design, SimulationOutcome outcome) {
    design.simulated = outcome.simulation;
    if (!design.simulated) return outcome;
    if (std::optional<std::string> unholdable = unholdableFigure(design, FigureGroup::Simulated)) {
        design.simulated.reset();
        return {.simulation = std::nullopt, .error = std::move(*unholdable)};
    }
    if (std::optional<std::string> unholdable = unholdableFigure(design, FigureGroup::Refined)) {
        design.simulated->refinement.reset();
        design.simulated->refinementError = std::move(*unholdable);
    }
    return {.simulation = design.simulated, .error = {}};
}

}  // namespace

void DesignExports::recordSimulation(ComputedDesign& design, const SimulationOutcome& given) {
    const SimulationOutcome outcome = withHoldableFigures(design, given);
    const std::string title = netlistTitle(design.designCase);
    if (!outcome.simulation) fail("simulation of " + title + ": " + outcome.error);
    if (outcome.simulation && !outcome.simulation->refinementError.empty()) {
        fail("refinement of " + title + ": " + outcome.simulation->refinementError);
    }
    if (refinedNetlists_.empty()) return;
    SimulationCase netlisted = simulationRequestOf(design).design;
    if (outcome.simulation && outcome.simulation->refinement) {
        netlisted.result.windingVoltage = outcome.simulation->refinement->windingVoltage;
        netlisted.result.filterCapacitance = outcome.simulation->refinement->filterCapacitance;
    }
    writeFile(netlistPath(sweep_.spiceFile, refinedNetlists_.front(), designCount_), netlistOf(netlisted).text());
    refinedNetlists_.pop_front();
}

std::optional<SimulationRequest> DesignExports::addAsBuilt(const ComputedDesign& design) {
    if (!sweep_.simulate || !design.asBuilt || design.asBuilt->result() == nullptr) return std::nullopt;
    try {
        designNetlist(*design.asBuilt);
    } catch (const NetlistError& failure) {
        fail("netlist of " + netlistTitle(design.designCase) + " as built: " + failure.what());
        return std::nullopt;
    }
    return simulationRequestOf(*design.asBuilt);
}

void DesignExports::recordAsBuiltSimulation(ComputedDesign& design, const SimulationOutcome& given) {
    auto built = std::make_shared<ComputedDesign>(*design.asBuilt);
    const SimulationOutcome outcome = withHoldableFigures(*built, given);
    if (!outcome.simulation) fail("simulation of " + netlistTitle(design.designCase) + " as built: " + outcome.error);
    // A standard capacitor's rating to order covers the ripple current the bench draws too.
    if (outcome.simulation && design.parts && design.parts->capacitor && design.designCase.partsRequest) {
        parts::coverRippleCurrent(*design.parts->capacitor,
                                  static_cast<Single>(outcome.simulation->figures.capacitorRippleCurrent),
                                  design.designCase.partsRequest->ambient);
    }
    design.asBuilt = std::move(built);
}

const SimulationFolder& DesignExports::simulationDirectory() {
    if (!simulationDirectory_) simulationDirectory_.emplace();
    return *simulationDirectory_;
}

std::string DesignExports::takeFailures() {
    std::string failures;
    failures.swap(failures_);
    return failures;
}

int DesignExports::finish() {
    if (!sweep_.plotFile.empty())
        writeFile(sweep_.plotFile, loadCharacteristicSvg(plotted_, sweep_.plotAxis, sweep_.plotWidth));
    errors_ << takeFailures();
    return status_;
}

void DesignExports::fail(const std::string& line) {
    failures_ += "rectifier: " + printableText(line) + '\n';
    status_ = 1;
}

void DesignExports::writeFile(const std::string& path, const std::string& text) {
    const std::string failure = files_.write(path, text);
    if (failure.empty()) return;
    failures_ += cannotWriteLine(path, failure);
    status_ = 1;
}

}  // namespace rectifier::engine
