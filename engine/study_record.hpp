#pragma once
// A tolerance study as the machine formats and Python give it: a tree of objects, lists,
// figures, counts and names, the JSON output's shape.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/study_run.hpp"

namespace rectifier::engine {

struct StudyNode;
using StudyList = std::vector<StudyNode>;
using StudyObject = std::vector<std::pair<std::string, StudyNode>>;

struct StudyNode {
    std::variant<std::monostate, Single, std::uint64_t, std::string, StudyList, StudyObject> value;
};

// {"design": the inputs, "spreads": each parameter's, "corners": the worst corner of each
// figure, "monte_carlo": the statistics (with samples), "error": the design's or null}.
StudyNode studyRecord(const StudyResult& result);

// The text of a limit: "trough_voltage>=14.3".
std::string limitText(const study::Limit& limit);

// The study's records as JSON, on one line.
std::string studyJson(const StudyNode& record);

}  // namespace rectifier::engine
