// The text writer's lines, kept from one design to the next, against the plain ones
// (designHeading, figureLines, loadColumnHeadings and loadCells laid out in columns):
// the same bytes for every design of sweeps that vary each input a label names.

#include "engine/text_figure_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/figure_lines.hpp"
#include "fast/fast_cutoff_solver.hpp"

namespace rectifier::engine {
namespace {

// The reference layout of one design: each line of the plain functions in its column.
std::string plainLines(const ComputedDesign& design, int digits) {
    std::string text = designHeading(design.designCase) + '\n';
    for (const FigureLine& line : figureLines(design, digits)) appendTextLine(text, line.label, line.text);
    if (loadRowCount(design) == 0) return text;
    const auto appendRow = [&](const std::vector<std::string>& cells) {
        text += "  ";
        for (std::size_t k = 0; k < cells.size(); ++k) appendPadded(text, cells[k], k == 0 ? 20 : k == 1 ? 22 : 0);
        text += '\n';
    };
    appendRow(loadColumnHeadings());
    forEachLoadRow(design, [&](const LoadRow& row) { appendRow(loadCells(row, digits)); });
    return text;
}

std::string keptLines(TextFigureLines& lines, const ComputedDesign& design) {
    std::string text;
    lines.appendHeading(text, design.designCase);
    lines.appendFigures(text, design);
    if (loadRowCount(design) == 0) return text;
    lines.appendLoadHeadings(text);
    forEachLoadRow(design, [&](const LoadRow& row) { lines.appendLoadRow(text, row); });
    return text;
}

// Every design of `input`, its lines kept by one TextFigureLines, against the plain ones;
// how many designs there were.
int compareSweep(const RequestInput& input) {
    const DesignRequest sweep = readDesignRequest(input);
    TextFigureLines lines(sweep.digits);
    FastCutoffSolver solver;
    int designs = 0;
    forEachDesignCase(sweep, [&](const DesignCase& designCase) {
        const ComputedDesign design = computeDesignCase(designCase, sweep.loads, solver);
        EXPECT_EQ(keptLines(lines, design), plainLines(design, sweep.digits)) << "design " << designs;
        ++designs;
    });
    return designs;
}

GivenValues texts(std::initializer_list<const char*> values) {
    GivenValues given;
    for (const char* value : values) given.emplace_back(std::string(value));
    return given;
}

TEST(TextFigureLines, EveryInputALabelNamesVariedAgainstThePlainLines) {
    const struct {
        const char* name;
        RequestInput input;
    } sweeps[] = {
        {"circuits, currents, ripples, tolerances and loads",
         {.circuits = texts({"1:4:1", "dual"}),
          .voltages = texts({"3", "12", "300"}),
          .currents = texts({"1", "2"}),
          .ripples = texts({"1", "5", "30"}),
          .cores = texts({"SHL", "PL"}),
          .loads = texts({"0", "0.2", "1.5"}),
          .mainsTolerances = texts({"0", "10", "12.5"}),
          .capacitorTolerance = texts({"20"}),
          .digits = "3"}},
        {"faults, no cut-off angle and capacitances beyond the microfarads",
         {.circuits = texts({"centre-tap", "bridge"}),
          .voltages = texts({"0.5", "5", "3.4e38"}),
          .currents = texts({"1e-6", "1e38"}),
          .ripples = texts({"5"}),
          .cores = texts({"SHL"}),
          .diodeDrops = texts({"0.7", "3"}),
          .digits = "9"}},
        {"checks of given parts with a regulator and the mains",
         {.circuits = texts({"bridge", "dual"}),
          .currents = texts({"0.5", "1"}),
          .cores = texts({"SHL"}),
          .capacitorTolerance = texts({"10"}),
          .digits = "1",
          .mainsVoltages = texts({"230"}),
          .regulator = "7812",
          .check = true,
          .windingVoltages = texts({"12", "15"}),
          .capacitances = texts({"1000", "4700"})}},
    };
    for (const auto& sweep : sweeps) {
        SCOPED_TRACE(sweep.name);
        EXPECT_GT(compareSweep(sweep.input), 10);
    }
}

}  // namespace
}  // namespace rectifier::engine
