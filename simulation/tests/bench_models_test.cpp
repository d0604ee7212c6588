// The bench's netlist: the leakage inductance and the ESR estimated or as given, the
// capacitor drawn at the run's factor, and the comments that say which models it holds.

#include "simulation/bench_models.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "design/coefficients.hpp"
#include "design/computation.hpp"

namespace rectifier {
namespace {

SimulationCase caseOf(RectifierKind kind, Single voltage = 12, Single current = 1) {
    const DesignInput input{
        .kind = kind, .outputVoltage = voltage, .loadCurrent = current, .coreFactor = 1, .rippleFraction = 0.05f};
    return {.input = input, .result = computeDesign(input, selectCircuitCoefficients(kind)).value()};
}

bool holds(const Netlist& netlist, const std::string& start) {
    return std::any_of(netlist.circuit.begin(), netlist.circuit.end(),
                       [&](const std::string& line) { return line.starts_with(start); });
}

std::string lineOf(const Netlist& netlist, const std::string& start) {
    for (const std::string& line : netlist.circuit) {
        if (line.starts_with(start)) return line;
    }
    return {};
}

// The power classes of the leakage and the voltage classes of the ESR, at their edges.
TEST(BenchModels, EstimatesByClass) {
    const double omega = 2 * std::numbers::pi * 50;
    EXPECT_DOUBLE_EQ(estimatedLeakageInductance(10, 10, 1, 50), 0.01 * 10 / omega);
    EXPECT_DOUBLE_EQ(estimatedLeakageInductance(10.5, 10, 1, 50), 0.02 * 10 / omega);
    EXPECT_DOUBLE_EQ(estimatedLeakageInductance(1000, 10, 1, 50), 0.03 * 10 / omega);
    EXPECT_DOUBLE_EQ(estimatedLeakageInductance(1001, 10, 1, 50), 0.05 * 10 / omega);
    const double at120 = 2 * std::numbers::pi * 120;
    EXPECT_DOUBLE_EQ(estimatedEsr(1e-3, 25), 0.14 / (at120 * 1e-3));
    EXPECT_DOUBLE_EQ(estimatedEsr(1e-3, 25.1), 0.12 / (at120 * 1e-3));
    EXPECT_DOUBLE_EQ(estimatedEsr(3e-3, 6), (0.22 + 0.04) / (at120 * 3e-3));
    EXPECT_DOUBLE_EQ(estimatedEsr(1e-4, 600), 0.20 / (at120 * 1e-4));
}

// The 12 V bridge on the default bench: the 1 A silicon rectifier for its 0.5 A, the
// leakage of an 18.85 VA transformer, the ESR of a 25 V electrolytic for its 19.18 V, and
// the comments saying so.
TEST(BenchModels, TheDefaultBenchAndItsComments) {
    const SimulationCase design = caseOf(RectifierKind::Bridge);
    const Netlist netlist = netlistOf(design);
    const DesignResult& r = design.result;
    const BenchModels models = benchModelsOf(design);
    EXPECT_DOUBLE_EQ(models.leakageInductance,
                     0.02 * r.windingVoltage / r.windingCurrent / (2 * std::numbers::pi * 50));
    EXPECT_DOUBLE_EQ(models.equivalentSeriesResistance,
                     estimatedEsr(r.filterCapacitance, std::sqrt(2.0) * r.windingVoltage * 1.1));
    EXPECT_TRUE(holds(netlist, "LLK1 l1 a1 "));
    EXPECT_TRUE(holds(netlist, "RESR1 e1 0 "));
    EXPECT_EQ(lineOf(netlist, ".model"), ".model DRECT D(IS=7.03e-09 N=1.81 RS=0.034 BV=1000 IBV=5e-06)");
    EXPECT_EQ(lineOf(netlist, "* diodes: "),
              "* diodes: si-1a, general-purpose silicon rectifier, 1 A, 1000 V, the smallest class that carries the "
              "average diode current 0.5 A");
    EXPECT_NE(lineOf(netlist, "* transformer: ").find("(estimated: 2 % of U2/I2 for 18.85 VA)"), std::string::npos);
    EXPECT_NE(lineOf(netlist, "* capacitor: ").find("tolerance 20 %"), std::string::npos);
    EXPECT_NE(lineOf(netlist, "* capacitor: ").find("electrolytic of 25 V (working 19.18 V)"), std::string::npos);
    EXPECT_EQ(netlist.circuit.back(), ".ic V(c1)=12");
}

// Neither leakage nor ESR given as 0: no element for them; the doubler's two capacitors
// and the centre tap's two halves; the capacitor at the run's factor.
TEST(BenchModels, PartsAsGivenAndTheCapacitorAtItsLowest) {
    SimulationCase doubler = caseOf(RectifierKind::Doubler);
    doubler.parts.leakageInductance = 0;
    doubler.parts.equivalentSeriesResistance = 0;
    const Netlist plain = netlistOf(doubler, {.capacitanceFactor = 0.8});
    EXPECT_FALSE(holds(plain, "LLK"));
    EXPECT_FALSE(holds(plain, "RESR"));
    EXPECT_DOUBLE_EQ(std::stod(lineOf(plain, "C1 c1 0 ").substr(8)), 0.8 * doubler.result.filterCapacitance);
    EXPECT_DOUBLE_EQ(std::stod(lineOf(plain, "C2 0 neg ").substr(9)), 0.8 * doubler.result.filterCapacitance);
    EXPECT_EQ(plain.circuit.back(), ".ic V(c1)=6 V(neg)=-6");
    doubler.parts.equivalentSeriesResistance = 0.1;
    const Netlist withEsr = netlistOf(doubler);
    EXPECT_TRUE(holds(withEsr, "RESR2 e2 neg 0.1"));
    EXPECT_EQ(withEsr.circuit.back(), ".ic V(c1)=6 V(e2)=-6");
    SimulationCase centreTap = caseOf(RectifierKind::FullWaveCenterTap);
    centreTap.parts.leakageInductance = 1e-3;
    const Netlist halves = netlistOf(centreTap);
    EXPECT_TRUE(holds(halves, "LLK1 l1 a1 0.001"));
    EXPECT_TRUE(holds(halves, "LLK2 l2 a2 0.001"));
    EXPECT_NE(lineOf(halves, "* transformer: ").find("(as given)"), std::string::npos);
}

// "fitted" is the model through the method's drop and slope, or a NetlistError where
// none goes through them (a drop of 50 V); the default bench draws that design.
TEST(BenchModels, TheFitToTheMethodOrWhyThereIsNone) {
    SimulationCase design = caseOf(RectifierKind::Bridge);
    design.parts.diode = readDiodeChoice("fitted").choice.value();
    EXPECT_NE(lineOf(netlistOf(design), "* diodes: ").find("fitted to the method"), std::string::npos);
    EXPECT_NEAR(forwardVoltage(benchModelsOf(design).diode, design.result.diodeAverageCurrent), 0.7, 1e-6);
    design.constants.diodeDrop = 50;
    design.result = computeDesign(design.input, selectCircuitCoefficients(RectifierKind::Bridge), design.constants)
                        .value_or(design.result);
    EXPECT_THROW(netlistOf(design), NetlistError);
    design.parts.diode = {};
    EXPECT_NO_THROW(netlistOf(design));
}

}  // namespace
}  // namespace rectifier
