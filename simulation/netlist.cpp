#include "simulation/netlist.hpp"

#include <charconv>
#include <cmath>

#include "simulation/diode_model.hpp"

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

// The source of the secondary (or of one half of it) between `from` and `to`.
std::string secondaryLine(const std::string& name, const std::string& from, const std::string& to,
                          const SimulationCase& design) {
    const double amplitude = std::sqrt(2.0) * design.result.windingVoltage;
    return name + " " + from + " " + to + " SIN(0 " + number(amplitude) + " " +
           number(design.constants.supplyFrequency) + ")";
}

// A filter capacitor C.
std::string capacitorLine(const std::string& name, const std::string& plus, const std::string& minus,
                          const SimulationCase& design) {
    return name + " " + plus + " " + minus + " " + number(design.result.filterCapacitance);
}

// What every circuit starts with: the secondary V1 from w1 to `secondaryReturn`, its
// resistance r_tr, then VW in series with the winding and VD1 in series with diode D1
// (zero-volt sources whose currents the measurements read), D1 into out, and the filter
// capacitor C1 from out to ground.
void appendFirstPath(std::vector<std::string>& lines, const SimulationCase& design,
                     const std::string& secondaryReturn) {
    lines.push_back(secondaryLine("V1", "w1", secondaryReturn, design));
    lines.push_back("RTR1 w1 a1 " + number(design.result.windingResistance));
    lines.push_back("VW a1 p1 0");
    lines.push_back("VD1 p1 k1 0");
    lines.push_back("D1 k1 out DRECT");
    lines.push_back(capacitorLine("C1", "out", "0", design));
}

void appendCenterTap(std::vector<std::string>& lines, const SimulationCase& design) {
    appendFirstPath(lines, design, "0");
    lines.push_back("* the two halves in anti-phase: the second source with its nodes reversed");
    lines.push_back(secondaryLine("V2", "0", "w2", design));
    lines.push_back("RTR2 w2 a2 " + number(design.result.windingResistance));
    lines.push_back("D2 a2 out DRECT");
}

void appendBridge(std::vector<std::string>& lines, const SimulationCase& design) {
    appendFirstPath(lines, design, "w2");
    lines.push_back("D2 w2 out DRECT");
    lines.push_back("D3 0 p1 DRECT");
    lines.push_back("D4 0 w2 DRECT");
    lines.push_back("* the winding floats while every diode is off: 1 Mohm gives it a reference");
    lines.push_back("RREF w2 0 1e6");
}

// The symmetric doubler: D1 charges C1 on the positive half-wave, D2 charges C2 on the
// negative one, and the load takes both in series.
void appendDoubler(std::vector<std::string>& lines, const SimulationCase& design) {
    appendFirstPath(lines, design, "0");
    lines.push_back("D2 neg p1 DRECT");
    lines.push_back(capacitorLine("C2", "0", "neg", design));
    lines.push_back("* the output voltage as a node of its own, for the measurements");
    lines.push_back("EOUT vout 0 out neg 1");
}

void appendCircuit(std::vector<std::string>& lines, const SimulationCase& design) {
    switch (design.input.kind) {
        case RectifierKind::HalfWave: appendFirstPath(lines, design, "0"); break;
        case RectifierKind::FullWaveCenterTap: appendCenterTap(lines, design); break;
        case RectifierKind::Bridge: appendBridge(lines, design); break;
        case RectifierKind::Doubler: appendDoubler(lines, design); break;
    }
}

std::string outputNodes(RectifierKind kind) { return kind == RectifierKind::Doubler ? "out neg" : "out 0"; }

std::string outputVoltageOf(RectifierKind kind) {
    return kind == RectifierKind::Doubler ? "V(vout)" : "V(out)";
}

// The capacitors start charged (U0, or U0 / 2 for each of the doubler's two) so that the
// run starts near its steady state.
std::string initialConditions(const SimulationCase& design) {
    const double volts = design.input.outputVoltage;
    if (design.input.kind == RectifierKind::Doubler) {
        return ".ic V(out)=" + number(volts / 2) + " V(neg)=" + number(-volts / 2);
    }
    return ".ic V(out)=" + number(volts);
}

// The diode model and why it has these parameters.
void appendDiodeModel(std::vector<std::string>& lines, const SimulationCase& design) {
    const double current = design.result.diodeAverageCurrent;
    const DiodeModel model = fitDiodeModel(design.constants.diodeDrop, design.result.diodeResistance, current);
    lines.push_back("* diode: V(I) = N*Vt*ln(1+I/IS) + I*RS at 27 C gives the design's drop " +
                    number(design.constants.diodeDrop) + " V");
    lines.push_back("* and slope r_d = " + number(design.result.diodeResistance) +
                    " ohm at the average diode current " + number(design.result.diodeAverageCurrent) + " A");
    lines.push_back(".model DRECT D(IS=" + number(model.saturationCurrent) +
                    " N=" + number(model.emissionCoefficient) + " RS=" + number(model.seriesResistance) + ")");
}

// The run from the initial conditions, with a step of 1/stepsPerCycle of
// the period, and the window of the last measured cycles.
void appendRun(Netlist& netlist, const SimulationCase& design) {
    const double frequency = design.constants.supplyFrequency;
    const double step = 1 / (frequency * stepsPerCycle);
    const std::string stop = number(simulatedCycles / frequency);
    const std::string window = " FROM=" + number((simulatedCycles - measuredCycles) / frequency) + " TO=" + stop;
    netlist.circuit.push_back(".tran " + number(step) + " " + stop + " 0 " + number(step));
    const std::string output = outputVoltageOf(design.input.kind);
    const auto measure = [&](const char* name, const char* kind, const std::string& vector) {
        netlist.measurements.push_back(std::string("tran ") + name + " " + kind + " " + vector + window);
    };
    measure(measurement::outputVoltage, "AVG", output);
    measure(measurement::ripplePeakToPeak, "PP", output);
    measure(measurement::diodePeakCurrent, "MAX", "I(VD1)");
    measure(measurement::diodeAverageCurrent, "AVG", "I(VD1)");
    measure(measurement::diodeRmsCurrent, "RMS", "I(VD1)");
    measure(measurement::windingCurrent, "RMS", "I(VW)");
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

Netlist netlistOf(const SimulationCase& design) {
    Netlist netlist;
    netlist.circuit.push_back(titleLine(design.title));
    appendCircuit(netlist.circuit, design);
    const double loadResistance = static_cast<double>(design.input.outputVoltage) / design.input.loadCurrent;
    netlist.circuit.push_back("RL " + outputNodes(design.input.kind) + " " + number(loadResistance));
    appendDiodeModel(netlist.circuit, design);
    netlist.circuit.push_back(initialConditions(design));
    appendRun(netlist, design);
    return netlist;
}

std::string Netlist::text() const {
    std::string text;
    for (const std::string& line : circuit) text += line + "\n";
    for (const std::string& line : measurements) text += ".meas " + line + "\n";
    return text + ".end\n";
}

}  // namespace rectifier
