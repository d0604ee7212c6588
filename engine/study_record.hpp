#pragma once
// A tolerance study as the machine formats and Python give it: a tree of objects, lists,
// figures, counts and names, the JSON output's shape.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/study_run.hpp"

namespace rectifier::engine {

struct StudyNode;
struct StudyMember;
using StudyList = std::vector<StudyNode>;
using StudyObject = std::vector<StudyMember>;

struct StudyNode {
    std::variant<std::monostate, Single, std::uint64_t, std::string, StudyList, StudyObject> value;
};

// A member of an object: its key and its value (a struct of its own, not a std::pair,
// which may not name the incomplete StudyNode inside it).
struct StudyMember {
    StudyMember(std::string_view key, StudyNode node) : first(key), second(std::move(node)) {}
    std::string first;
    StudyNode second;
};

// The study as a record: the design's inputs, each parameter's spread, the worst corner of
// each figure, with samples the Monte Carlo statistics, and the design's error or null; its
// keys are study_keys.hpp's.
StudyNode studyRecord(const StudyResult& result);

// The text of a limit: "trough_voltage>=14.3".
std::string limitText(const study::Limit& limit);

// The study's records as JSON, on one line.
std::string studyJson(const StudyNode& record);

}  // namespace rectifier::engine
