#pragma once
// The tolerance study's own options, one table for every front end: the command line's
// names and help (--capacitor-tolerance), Python's keywords (capacitor_tolerance), the
// page's fields. The design's options it takes are the rows of requestOptions() that
// ToleranceCommand takes.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/study_request.hpp"

namespace rectifier::engine {

// What an option's value is, which says how Python takes it: a band either side (a
// number, a text or a pair below, above), a range (a number, a text or a pair low, high),
// a list of words (a text, a sequence or a dict), a whole number or a number.
enum class StudyValue { Band, Range, Words, Count, Number };

struct StudyOption {
    std::string_view name{};       // the long name: "capacitor-tolerance"
    std::string_view valueName{};  // what the help calls its value: "P|-L/+H"
    std::string_view description{};
    StudyValue value = StudyValue::Number;
    std::string StudyInput::*text = nullptr;                // where a one-value option's text goes
    std::vector<std::string> StudyInput::*words = nullptr;  // where a list's words go
    bool onPage = false;                                    // a field of the page's form
};

// Every option of a study's own, in the order of the help.
std::span<const StudyOption> studyOptions();

// The option of that long name, or null.
const StudyOption* studyOption(std::string_view name);

}  // namespace rectifier::engine
