#pragma once
// A tolerance study written out: text for people, CSV (one record a row, its kind in the
// first column) and JSON (the study's record on one line).

#include <optional>
#include <string>
#include <vector>

#include "engine/design_writer.hpp"
#include "engine/study_run.hpp"

namespace rectifier::engine {

// A line of the worst corners: the figure's label and unit, its nominal and worst
// values rounded (empty where the nominal fails; none where the worst corner has no
// cut-off angle), and the corner in words, the parameters that move the figure alone.
struct CornerLine {
    std::string figure;
    std::string unit;
    std::string nominal{};
    std::optional<std::string> worst{};
    std::string corner{};
};

std::vector<CornerLine> cornerLines(const StudyResult& result, int digits);

// UTF-8; the figures rounded to `digits` significant digits.
std::string studyText(const StudyResult& result, int digits);
std::string studyCsv(const StudyResult& result);

void writeStudy(const StudyResult& result, OutputFormat format, int digits, const TextEncoder& encoder,
                ByteOutput& output);

}  // namespace rectifier::engine
