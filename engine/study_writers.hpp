#pragma once
// A tolerance study written out: text for people, CSV (one record a row, its kind in the
// first column) and JSON (the study's record on one line).

#include <string>

#include "engine/design_writer.hpp"
#include "engine/study_run.hpp"

namespace rectifier::engine {

// UTF-8; the figures rounded to `digits` significant digits.
std::string studyText(const StudyResult& result, int digits);
std::string studyCsv(const StudyResult& result);

void writeStudy(const StudyResult& result, OutputFormat format, int digits, const TextEncoder& encoder,
                ByteOutput& output);

}  // namespace rectifier::engine
