#pragma once
// The text writer's lines of one design after another: the heading, the figures with
// their labels in a column, the assumptions, the error and the warnings, the very
// bytes that designHeading and figureLines give, laid out as text lays them out. What
// the designs of a sweep share is worked out once and kept: each label and unit until
// the inputs it names change, the number texts while their bits stay the same, the
// assumptions while the constants do.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/figures.hpp"
#include "engine/last_number_texts.hpp"

namespace rectifier::engine {

// The longest fixed label, "winding voltage (open circuit, each half)", and two blanks.
inline constexpr std::size_t textLabelWidth = 43;

// `text` appended to `out` with blanks after it up to `width` characters, and at least
// `leastBlanks` of them. Counted in characters: the labels and units are ASCII but for
// µ and Ω (two bytes each).
void appendPadded(std::string& out, std::string_view text, std::size_t width, std::size_t leastBlanks = 0);

// A figure's line in text: its label in the column, then its value.
void appendTextLine(std::string& out, std::string_view label, std::string_view value);

class TextFigureLines {
public:
    explicit TextFigureLines(int digits);

    // "bridge, core ШЛ: 12 V, 1 A, ripple 5 %" and its line end.
    void appendHeading(std::string& text, const DesignCase& designCase);
    // The lines of figureLines(design, digits), each as appendTextLine writes it.
    void appendFigures(std::string& text, const ComputedDesign& design);

    // The load table's heading row ("load current, A", ...) and a row: the cells of
    // loadColumnHeadings and loadCells in their columns.
    void appendLoadHeadings(std::string& text);
    void appendLoadRow(std::string& text, const LoadRow& row);

private:
    // The inputs a label or unit may name; a figure compares those its own name.
    struct LabelInputs {
        RectifierKind circuit = RectifierKind::HalfWave;
        bool checked = false;
        std::uint32_t current = 0;  // the bits of each Single
        std::uint32_t ripple = 0;
        std::uint32_t mainsTolerance = 0;
        std::uint32_t capacitorTolerance = 0;
    };
    struct Line {
        const Figure* figure = nullptr;
        std::size_t index = 0;  // in the table of figures
        unsigned names = 0;     // which of LabelInputs its label and unit name
        bool held = false;
        LabelInputs inputs{};
        std::string label{};  // laid out: its indent and the blanks up to its value
        std::string unit{};
    };
    static bool sameNamed(unsigned names, const LabelInputs& a, const LabelInputs& b);
    static LabelInputs labelInputsOf(const DesignCase& designCase);
    // The line with its label and unit for `inputs`, those of `designCase`.
    const Line& lineFor(Line& line, const DesignCase& designCase, const LabelInputs& inputs);
    static void appendLoadRow(std::string& text, std::span<const std::string_view> cells);
    void appendAssumptions(std::string& text, const DesignConstants& constants);

    int digits_;
    std::vector<Line> lines_;
    LastNumberTexts numbers_;
    LastNumberTexts inputs_;  // the heading's voltage, current and ripple
    DesignReadings readings_{};
    std::string value_;  // a line's value, its room kept
    std::array<std::uint32_t, 4> constants_{};
    bool constantsHeld_ = false;
    std::string assumptions_;
    RectifierKind headingCircuit_ = RectifierKind::HalfWave;
    CoreType headingCore_ = CoreType::Shl;
    std::string headingStart_;
    LastNumberTexts loadNumbers_;
    std::string loadHeadings_;
};

}  // namespace rectifier::engine
