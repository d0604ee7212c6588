// Text for people: per design a block of labelled values with their units, rounded
// to the digits asked for, the assumptions used, and the load table.

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <tuple>

#include "engine/design_writer.hpp"
#include "engine/design_fields.hpp"
#include "engine/input_names.hpp"
#include "engine/simulation_warnings.hpp"
#include "engine/rounded_number.hpp"
#include "engine/shortest_number.hpp"

namespace rectifier::engine {

namespace {

constexpr std::size_t chunkBytes = 64 * 1024;

// An input or an assumption, as exactly as it was given: 12, 0.35, 1e-05.
std::string given(Single value) { return shortestText(value); }

std::string padded(std::string text, std::size_t width) {
    // Counted in characters: the labels and units are ASCII but for µ and Ω (two bytes each).
    std::size_t characters = 0;
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (characters < width) text.append(width - characters, ' ');
    return text;
}

// The longest fixed label, "capacitor ripple current (each of 2)", and two blanks.
constexpr std::size_t labelWidth = 38;

// A label in its column, and at least two blanks after one that outgrows it (a long
// mains tolerance or rated current in the label), so that it never runs into its value.
std::string labelColumn(const std::string& label) { return padded(label + "  ", labelWidth); }

class Block {
public:
    explicit Block(int digits) : digits_(digits) {}

    // One labelled line, when the figure exists.
    void line(const std::string& label, std::optional<Single> value, std::string_view unit) {
        if (!value) return;
        text_ += "  " + labelColumn(label) + roundedText(*value, digits_);
        if (!unit.empty()) text_.append(" ").append(unit);
        text_ += '\n';
    }
    void line(const std::string& label, const std::string& value) {
        text_ += "  " + labelColumn(label) + value + '\n';
    }
    std::string& text() { return text_; }
    int digits() const { return digits_; }

private:
    int digits_;
    std::string text_;
};

void appendHeading(std::string& text, const DesignCase& c) {
    text.append(circuitName(c.circuit)).append(", core ").append(namesOf(c.core).cyrillic).append(": ");
    text += given(c.voltage) + " V, " + given(c.current) + " A, ripple " + given(c.ripple) + " %\n";
}

// The labels say which part a figure is for: one half of the centre tap's winding,
// each of the doubler's two capacitors, and the mains at which a rating is reached.
struct FigureLabels {
    std::string winding;     // "" or " (each half)"
    std::string capacitors;  // "" or " (each of 2)"
    std::string highMains;   // ", +10 % mains"
    std::string lowMains;    // ", -10 % mains"
};

FigureLabels labelsOf(const DesignCase& c) {
    const std::string tolerance = given(c.constants.mainsTolerance) + " % mains";
    return {.winding = c.circuit == RectifierKind::FullWaveCenterTap ? " (each half)" : "",
            .capacitors = c.circuit == RectifierKind::Doubler ? " (each of 2)" : "",
            .highMains = ", +" + tolerance,
            .lowMains = ", -" + tolerance};
}

void appendDiodeAndWinding(Block& block, const ComputedDesign& design, const FigureLabels& labels) {
    const DesignResult* result = design.result();
    const PartRatings* ratings = design.partRatings();
    block.line("winding voltage" + labels.winding, figureOf(result, &DesignResult::windingVoltage), "V");
    block.line("winding current" + labels.winding, figureOf(result, &DesignResult::windingCurrent), "A");
    block.line("diode peak current", figureOf(result, &DesignResult::diodePeakCurrent), "A");
    block.line("diode RMS current", figureOf(result, &DesignResult::diodeRmsCurrent), "A");
    block.line("diode average current", figureOf(result, &DesignResult::diodeAverageCurrent), "A");
    block.line("diode reverse voltage", figureOf(ratings, &PartRatings::diodeReverseVoltage), "V");
    block.line("diode reverse voltage" + labels.highMains,
               figureOf(ratings, &PartRatings::highLineDiodeReverseVoltage), "V");
    block.line("switch-on surge" + labels.highMains, figureOf(ratings, &PartRatings::surgeCurrent), "A");
}

// The capacitance in microfarads, or in farads where so many microfarads are beyond the
// Single range (a rated current near the top of that range).
std::pair<std::optional<Single>, std::string> shownCapacitance(const DesignResult* result) {
    if (!result) return {std::nullopt, "µF"};
    const auto microfarads = static_cast<Single>(static_cast<double>(result->filterCapacitance) * 1e6);
    if (std::isfinite(microfarads)) return {microfarads, "µF"};
    return {result->filterCapacitance, "F"};
}

void appendCapacitorAndOutput(Block& block, const ComputedDesign& design, const FigureLabels& labels) {
    const DesignResult* result = design.result();
    const PartRatings* ratings = design.partRatings();
    const auto [capacitance, unit] = shownCapacitance(result);
    block.line("filter capacitance" + labels.capacitors, capacitance, unit);
    block.line("capacitor voltage" + labels.capacitors, figureOf(ratings, &PartRatings::capacitorVoltage), "V");
    block.line("capacitor ripple current" + labels.capacitors,
               figureOf(ratings, &PartRatings::capacitorRippleCurrent), "A RMS");
    block.line("permitted ripple", figureOf(ratings, &PartRatings::ripplePeakToPeak),
               "V peak to peak (" + given(design.designCase.ripple) + " %)");
    block.line("no-load voltage", figureOf(ratings, &PartRatings::noLoadVoltage), "V");
    block.line("no-load voltage" + labels.highMains, figureOf(ratings, &PartRatings::highLineNoLoadVoltage), "V");
    block.line("voltage at " + given(design.designCase.current) + " A" + labels.lowMains,
               ratings ? ratings->lowLineVoltage : std::nullopt, "V");
    block.line("secondary power", figureOf(ratings, &PartRatings::secondaryPower), "VA");
}

void appendFigures(Block& block, const ComputedDesign& design) {
    const ChargePath* path = design.chargePath();
    const CutoffSolution* cutoff = design.cutoff();
    const FigureLabels labels = labelsOf(design.designCase);
    appendDiodeAndWinding(block, design, labels);
    appendCapacitorAndOutput(block, design, labels);
    block.line("winding resistance", figureOf(path, &ChargePath::windingResistance), "Ω");
    block.line("diode resistance", figureOf(path, &ChargePath::diodeResistance), "Ω");
    block.line("total resistance", figureOf(path, &ChargePath::totalResistance), "Ω");
    block.line("parameter A", figureOf(path, &ChargePath::paramA), "");
    if (cutoff) {
        block.line("cut-off angle",
                   given(cutoff->degrees) + " degrees (" + roundedText(cutoff->radians, block.digits()) + " rad)");
    }
}

using ComparedRow = std::tuple<const char*, double, double>;

// A table of figures side by side, the difference in percent of the first; a figure
// that does not exist (NaN) is a dash.
template <std::size_t size>
void appendComparison(std::string& text, const std::array<const char*, 3>& titles,
                      const std::array<ComparedRow, size>& rows, int digits) {
    text += "  " + padded(titles[0], 30) + padded(titles[1], 13) + padded(titles[2], 13) + "difference\n";
    const auto shown = [&](double value) {
        return std::isnan(value) ? std::string("-") : roundedText(static_cast<Single>(value), digits);
    };
    for (const auto& [label, first, second] : rows) {
        char difference[32] = "-";
        if (!std::isnan(first) && !std::isnan(second)) {
            std::snprintf(difference, sizeof difference, "%+.1f %%", 100 * (second - first) / first);
        }
        text += "  " + padded(label, 30) + padded(shown(first), 13) + padded(shown(second), 13) + difference + '\n';
    }
}

// The simulated figures beside the computed ones, with the difference in percent of the
// computed; the ripple is compared with the permitted one, 2 · Kp · U0 peak to peak.
void appendSimulation(std::string& text, const ComputedDesign& design, int digits) {
    if (!design.simulated || !design.result() || !design.partRatings()) return;
    const DesignSimulation& simulation = *design.simulated;
    const SimulatedFigures& s = simulation.figures;
    const DesignResult& r = *design.result();
    const PartRatings& p = *design.partRatings();
    const DesignCase& c = design.designCase;
    const std::array<ComparedRow, 10> rows = {{
        {"output voltage, V", c.voltage, s.outputVoltage},
        {"ripple peak to peak, V", p.ripplePeakToPeak, s.ripplePeakToPeak},
        {"diode peak current, A", r.diodePeakCurrent, s.diodePeakCurrent},
        {"diode average current, A", r.diodeAverageCurrent, s.diodeAverageCurrent},
        {"diode RMS current, A", r.diodeRmsCurrent, s.diodeRmsCurrent},
        {"winding current, A", r.windingCurrent, s.windingCurrent},
        {"capacitor ripple current, A", p.capacitorRippleCurrent, s.capacitorRippleCurrent},
        {"switch-on surge, A", p.surgeCurrent, simulation.surgeCurrent},
        {"output at low mains, V", p.lowLineVoltage.value_or(NAN), simulation.lowLineVoltage},
        {"no load at high mains, V", p.highLineNoLoadVoltage, simulation.highLineNoLoadVoltage}}};
    appendComparison(text, {"checked by simulation", "computed", "simulated"}, rows, digits);
}

// The method's design and the refined one side by side: the winding and the capacitor,
// and what each gives in simulation.
void appendRefinement(std::string& text, const ComputedDesign& design, int digits) {
    if (!design.simulated || !design.simulated->refinement || !design.result() || !design.partRatings()) return;
    const Refinement& refined = *design.simulated->refinement;
    const SimulatedFigures& m = design.simulated->figures;
    const SimulatedFigures& s = refined.figures;
    const DesignResult& r = *design.result();
    const std::array<ComparedRow, 9> rows = {{
        {"winding voltage, V", r.windingVoltage, refined.windingVoltage},
        {"filter capacitance, µF", 1e6 * r.filterCapacitance, 1e6 * refined.filterCapacitance},
        {"no-load voltage, V", design.partRatings()->noLoadVoltage, refinedNoLoadVoltage(design).value_or(NAN)},
        {"simulated output, V", m.outputVoltage, s.outputVoltage},
        {"simulated ripple, V", m.ripplePeakToPeak, s.ripplePeakToPeak},
        {"simulated diode peak, A", m.diodePeakCurrent, s.diodePeakCurrent},
        {"simulated diode RMS, A", m.diodeRmsCurrent, s.diodeRmsCurrent},
        {"simulated winding current, A", m.windingCurrent, s.windingCurrent},
        {"simulated capacitor ripple, A", m.capacitorRippleCurrent, s.capacitorRippleCurrent}}};
    appendComparison(text, {"refined by simulation", "method", "refined"}, rows, digits);
}

void appendWarnings(std::string& text, const ComputedDesign& design, bool refined) {
    for (const std::string& warning : simulationWarnings(design, refined)) text += "  " + warning + '\n';
}

// The load table: the current as given, the angle rounded, the voltage as the
// dialogue's table cuts it, to hundredths.
// The rows go to `writeOut` in pieces as they are computed: a design of a million of
// them is never held whole.
void appendLoadTable(std::string& text, const ComputedDesign& design, int digits,
                     const std::function<void(std::string&)>& writeOut) {
    if (loadRowCount(design) == 0) return;
    text += "  " + padded("load current, A", 20) + padded("cut-off angle, rad", 22) + "voltage, V\n";
    forEachLoadRow(design, [&](const LoadRow& row) {
        const std::string angle = row.point ? roundedText(row.point->cutoffAngle, digits) : "none";
        const std::string voltage = row.shownVoltage ? given(*row.shownVoltage) : "-";
        text += "  " + padded(given(row.current), 20) + padded(angle, 22) + voltage + '\n';
        if (text.size() >= chunkBytes) writeOut(text);
    });
}

class TextWriter final : public DesignWriter {
public:
    TextWriter(ByteOutput& output, bool simulated, int digits, TextEncoder encoder, bool refined)
        : output_(output), simulated_(simulated), refined_(simulated && refined), digits_(digits),
          encoder_(std::move(encoder)) {}

    void write(const ComputedDesign& design) override {
        Block block(digits_);
        if (!first_) block.text() += '\n';
        first_ = false;
        const DesignCase& c = design.designCase;
        appendHeading(block.text(), c);
        appendFigures(block, design);
        block.line("assumptions", given(c.constants.supplyFrequency) + " Hz supply, " +
                                      given(c.constants.diodeDrop) + " V diode drop, " +
                                      given(c.constants.fluxDensity) + " T flux density, mains " +
                                      given(c.constants.mainsTolerance) + " % either side");
        if (!design.error.empty()) block.line("error", design.error);
        if (simulated_) {
            appendSimulation(block.text(), design, digits_);
            appendWarnings(block.text(), design, refined_);
        }
        if (refined_) appendRefinement(block.text(), design, digits_);
        const auto writeOut = [&](std::string& text) {
            output_.write(encoder_(text));
            text.clear();
        };
        appendLoadTable(block.text(), design, digits_, writeOut);
        writeOut(block.text());
    }

    void finish() override {}

private:
    ByteOutput& output_;
    bool simulated_;
    bool refined_;
    int digits_;
    TextEncoder encoder_;
    bool first_ = true;
};

}  // namespace

std::unique_ptr<DesignWriter> makeTextWriter(ByteOutput& output, bool simulated, int digits, TextEncoder encoder,
                                             bool refined) {
    return std::make_unique<TextWriter>(output, simulated, digits, std::move(encoder), refined);
}

}  // namespace rectifier::engine
