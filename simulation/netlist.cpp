#include "simulation/netlist.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "simulation/bench_models.hpp"

namespace rectifier {

namespace {

// The shortest decimal that reads back as the same double.
std::string number(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return {text, end};
}

// The shortest decimal that reads back as the same Single: the design's own figure.
std::string number(Single value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return {text, end};
}

// The design as one run draws it, with the bench's models.
struct DrawnCase {
    const SimulationCase& design;
    const RunConditions& conditions;
    const BenchModels& models;
};

// The source of the secondary (or of one half of it) between `from` and `to`; at
// switch-on it starts at its crest (a phase of 90 degrees).
std::string secondaryLine(const std::string& name, const std::string& from, const std::string& to,
                          const DrawnCase& drawn) {
    const double amplitude = std::sqrt(2.0) * drawn.design.result.windingVoltage * drawn.conditions.mainsFactor;
    const std::string phase = drawn.conditions.switchOn ? " 0 0 90" : "";
    return name + " " + from + " " + to + " SIN(0 " + number(amplitude) + " " +
           number(drawn.design.constants.supplyFrequency) + phase + ")";
}

// Filter capacitor `index` (C at the run's factor) from `plus` to `minus`, behind its
// ESR on the `minus` side where it has one.
void appendCapacitor(std::vector<std::string>& lines, const std::string& index, const std::string& plus,
                     const std::string& minus, const DrawnCase& drawn) {
    const Single nominal = drawn.design.result.filterCapacitance;
    const double factor = drawn.conditions.capacitanceFactor;
    // The nominal capacitance as the design's own figure, the shortest text of its Single.
    const std::string capacitance = factor == 1 ? number(nominal) : number(nominal * factor);
    const double esr = drawn.models.equivalentSeriesResistance;
    const std::string inner = esr > 0 ? "e" + index : minus;
    lines.push_back("C" + index + " " + plus + " " + inner + " " + capacitance);
    if (esr > 0) lines.push_back("RESR" + index + " " + inner + " " + minus + " " + number(esr));
}

// The winding's resistance r_tr from `source` and its leakage inductance, where it has
// one, to `end`.
void appendWinding(std::vector<std::string>& lines, const std::string& index, const std::string& source,
                   const std::string& end, const DrawnCase& drawn) {
    const double inductance = drawn.models.leakageInductance;
    const std::string inner = inductance > 0 ? "l" + index : end;
    lines.push_back("RTR" + index + " " + source + " " + inner + " " + number(drawn.design.result.windingResistance));
    if (inductance > 0) lines.push_back("LLK" + index + " " + inner + " " + end + " " + number(inductance));
}

// What every circuit starts with: the secondary V1 from w1 to `secondaryReturn`, its
// resistance r_tr and leakage inductance, then VW in series with the winding and VD1 in
// series with diode D1 (zero-volt sources whose currents the measurements read), D1 into
// out, and the filter capacitor C1 from out to ground behind VC1, which reads its current.
void appendFirstPath(std::vector<std::string>& lines, const DrawnCase& drawn, const std::string& secondaryReturn) {
    lines.push_back(secondaryLine("V1", "w1", secondaryReturn, drawn));
    appendWinding(lines, "1", "w1", "a1", drawn);
    lines.push_back("VW a1 p1 0");
    lines.push_back("VD1 p1 k1 0");
    lines.push_back("D1 k1 out DRECT");
    lines.push_back("VC1 out c1 0");
    appendCapacitor(lines, "1", "c1", "0", drawn);
}

void appendCenterTap(std::vector<std::string>& lines, const DrawnCase& drawn) {
    appendFirstPath(lines, drawn, "0");
    lines.push_back("* the two halves in anti-phase: the second source with its nodes reversed");
    lines.push_back(secondaryLine("V2", "0", "w2", drawn));
    appendWinding(lines, "2", "w2", "a2", drawn);
    lines.push_back("D2 a2 out DRECT");
}

void appendBridge(std::vector<std::string>& lines, const DrawnCase& drawn) {
    appendFirstPath(lines, drawn, "w2");
    lines.push_back("D2 w2 out DRECT");
    lines.push_back("D3 0 p1 DRECT");
    lines.push_back("D4 0 w2 DRECT");
    lines.push_back("* the winding floats while every diode is off: 1 Mohm gives it a reference");
    lines.push_back("RREF w2 0 1e6");
}

// The symmetric doubler: D1 charges C1 on the positive half-wave, D2 charges C2 on the
// negative one, and the load takes both in series.
void appendDoubler(std::vector<std::string>& lines, const DrawnCase& drawn) {
    appendFirstPath(lines, drawn, "0");
    lines.push_back("D2 neg p1 DRECT");
    appendCapacitor(lines, "2", "0", "neg", drawn);
    lines.push_back("* the output voltage as a node of its own, for the measurements");
    lines.push_back("EOUT vout 0 out neg 1");
}

// The ± supply: the centre tap's two halves and rail, and the negative rail from the
// same ends through D3 and D4 into C2, below the tap. VW reads half 1's current, which
// carries a pulse of each rail.
void appendDual(std::vector<std::string>& lines, const DrawnCase& drawn) {
    appendCenterTap(lines, drawn);
    lines.push_back("D3 neg p1 DRECT");
    lines.push_back("D4 neg a2 DRECT");
    appendCapacitor(lines, "2", "0", "neg", drawn);
}

void appendCircuit(std::vector<std::string>& lines, const DrawnCase& drawn) {
    switch (drawn.design.input.kind) {
        case RectifierKind::HalfWave: appendFirstPath(lines, drawn, "0"); break;
        case RectifierKind::FullWaveCenterTap: appendCenterTap(lines, drawn); break;
        case RectifierKind::Bridge: appendBridge(lines, drawn); break;
        case RectifierKind::Doubler: appendDoubler(lines, drawn); break;
        case RectifierKind::Dual: appendDual(lines, drawn); break;
    }
}

std::string outputNodes(RectifierKind kind) { return kind == RectifierKind::Doubler ? "out neg" : "out 0"; }

std::string outputVoltageOf(RectifierKind kind) { return kind == RectifierKind::Doubler ? "V(vout)" : "V(out)"; }

// The capacitors start charged (U0, or U0 / 2 for each of the doubler's two) so that the
// run starts near its steady state; at switch-on they start empty.
// The capacitors' own nodes, each with the node at its other plate, which is at 0 V
// while the initial conditions are solved: so the state is the capacitor's charge, not
// the output with the load current's drop over the ESR.
std::vector<StateNode> stateNodesOf(const DrawnCase& drawn) {
    const bool esr = drawn.models.equivalentSeriesResistance > 0;
    std::vector<StateNode> nodes{{"c1", esr ? "e1" : "0"}};
    // C2 runs from ground to e2, its ESR from e2 to neg.
    const RectifierKind kind = drawn.design.input.kind;
    if (kind == RectifierKind::Doubler || kind == RectifierKind::Dual) nodes.push_back({esr ? "e2" : "neg", "0"});
    return nodes;
}

std::vector<double> startState(const DrawnCase& drawn) {
    if (!drawn.conditions.startState.empty() && !drawn.conditions.switchOn) return drawn.conditions.startState;
    const SimulationCase& design = drawn.design;
    const double volts =
        drawn.conditions.switchOn ? 0.0 : drawn.conditions.startVoltage.value_or(design.input.outputVoltage);
    if (design.input.kind == RectifierKind::Doubler) return {volts / 2, -volts / 2};
    if (design.input.kind == RectifierKind::Dual) return {volts, -volts};
    return {volts};
}

std::string percent(double fraction) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4g %%", 100 * fraction);
    return text;
}

// The bench's models and why they are these.
void appendModels(std::vector<std::string>& lines, const DrawnCase& drawn) {
    const BenchModels& models = drawn.models;
    const SimulationCase& design = drawn.design;
    lines.push_back("* diodes: " + models.diodeNote);
    const std::string& part = design.parts.transformerSource;
    const std::string winding = part.empty()
                                    ? "the method's winding resistance"
                                    : part + ": its open-circuit voltage behind the resistance its regulation gives,";
    lines.push_back("* transformer: " + winding + " r_tr = " + number(design.result.windingResistance) +
                    " ohm; leakage inductance " + number(models.leakageInductance) + " H referred to the secondary (" +
                    models.leakageNote + ")");
    const double c = design.result.filterCapacitance;
    lines.push_back("* capacitor: C = " + number(c) + " F, tolerance " + percent(models.capacitorTolerance) + " (" +
                    number(c * (1 - models.capacitorTolerance)) + " to " + number(c * (1 + models.capacitorTolerance)) +
                    " F), drawn at " + number(c * drawn.conditions.capacitanceFactor) + " F; ESR " +
                    number(models.equivalentSeriesResistance) + " ohm (" + models.capacitorNote + ")");
    lines.push_back(".model DRECT D(" + modelParameters(models.diode) + ")");
}

// The fixed run of a file, from the initial conditions with a step of 1/stepsPerCycle
// of the period, and what is measured.
void appendRun(Netlist& netlist, const SimulationCase& design) {
    netlist.frequency = design.constants.supplyFrequency;
    const double step = 1 / (netlist.frequency * stepsPerCycle);
    netlist.analysis =
        ".tran " + number(step) + " " + number(simulatedCycles / netlist.frequency) + " 0 " + number(step);
    netlist.outputVector = outputVoltageOf(design.input.kind);
    netlist.measurements = {{measurement::outputVoltage, "AVG", netlist.outputVector},
                            {measurement::ripplePeakToPeak, "PP", netlist.outputVector},
                            {measurement::diodePeakCurrent, "MAX", "I(VD1)"},
                            {measurement::diodeAverageCurrent, "AVG", "I(VD1)"},
                            {measurement::diodeRmsCurrent, "RMS", "I(VD1)"},
                            {measurement::windingCurrent, "RMS", "I(VW)"},
                            {measurement::capacitorRippleCurrent, "RMS", "I(VC1)"}};
}

// The title on one line of its own: a SPICE program takes the first line as the
// title whatever it holds, so it is never empty and has no line break or control byte.
std::string titleLine(std::string title) {
    for (char& c : title) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    }
    return title.empty() ? "rectifier design" : title;
}

}  // namespace

std::string initialConditionsLine(const std::vector<StateNode>& nodes, const std::vector<double>& volts) {
    std::string line = ".ic";
    for (std::size_t i = 0; i < nodes.size() && i < volts.size(); ++i) {
        line += " V(" + nodes[i].node + ")=" + number(volts[i]);
    }
    return line;
}

std::string measurementLine(const Measurement& measurement, double from, double to) {
    return std::string("tran ") + measurement.name + " " + measurement.kind + " " + measurement.vector +
           " FROM=" + number(from) + " TO=" + number(to);
}

Netlist netlistOf(const SimulationCase& design, const RunConditions& conditions) {
    const BenchModels models = benchModelsOf(design);
    const DrawnCase drawn{design, conditions, models};
    Netlist netlist;
    netlist.circuit.push_back(titleLine(design.title));
    appendCircuit(netlist.circuit, drawn);
    const double loadResistance =
        static_cast<double>(design.input.outputVoltage) / design.input.loadCurrent / conditions.loadFraction;
    netlist.circuit.push_back("RL " + outputNodes(design.input.kind) + " " + number(loadResistance));
    if (design.input.kind == RectifierKind::Dual) {
        const double negativeCurrent = design.negativeCurrent > 0 ? design.negativeCurrent : design.input.loadCurrent;
        const double negativeLoad =
            static_cast<double>(design.input.outputVoltage) / negativeCurrent / conditions.loadFraction;
        netlist.circuit.push_back("RLN 0 neg " + number(negativeLoad));
    }
    appendModels(netlist.circuit, drawn);
    appendRun(netlist, design);
    netlist.stateNodes = stateNodesOf(drawn);
    netlist.startState = startState(drawn);
    netlist.circuit.push_back(initialConditionsLine(netlist.stateNodes, netlist.startState));
    netlist.fromInitialConditions = conditions.switchOn;
    return netlist;
}

std::string Netlist::text() const {
    std::string text;
    for (const std::string& line : circuit) text += line + "\n";
    text += analysis + "\n";
    for (const Measurement& measurement : measurements) {
        text +=
            ".meas " +
            measurementLine(measurement, (simulatedCycles - measuredCycles) / frequency, simulatedCycles / frequency) +
            "\n";
    }
    return text + ".end\n";
}

}  // namespace rectifier
