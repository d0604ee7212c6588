#pragma once
// The design view's computation: the form's fields read as a design request by the
// engine's rules, and the designs written as the view asks (its grouped records with
// the picture, the JSON or CSV of the command line, the netlists), all kept as texts.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace rectifier::web {

// How far the page goes in one call: the designs of a sweep, and the load points of
// all of them, that are computed while the page waits.
struct DesignViewLimits {
    std::size_t designs = 200;
    std::size_t loadPoints = 20000;
};

// What a run writes: the view's grouped records with the picture (rectifier.svg), the
// command line's -o json or -o csv, or the netlists (rectifier.cir, or rectifier-1.cir,
// ... for several designs) with the JSON, or the worst corners of the one design.
enum class DesignViewOutput { Records = 0, Json = 1, Csv = 2, Netlists = 3, Corners = 4 };

// A field of the form: its option's long name and its text as typed.
using FormField = std::pair<std::string, std::string>;

struct DesignViewRun {
    int status = 0;      // as the command line's: 0, 1 (a design has an error), 2 (refused); tooLarge
    std::string output;  // the records, JSON or CSV
    std::string errors;  // the refusal's line ("rectifier: ..."), or the failures' lines
    std::vector<std::pair<std::string, std::string>> files;  // name and text, in the order written
    std::size_t designs = 0;                                 // the designs of the sweep, when its fields were read
    std::size_t loadPoints = 0;                              // and their load points
    static constexpr int tooLarge = -1;
};

// Runs the form's `fields` (an empty text: the field left out), unless they ask for
// more than `limits`, the picture `plotWidth` pixels wide. A name that is not one of
// the form's options is refused by name.
DesignViewRun runDesignView(const std::vector<FormField>& fields, DesignViewOutput output,
                            const DesignViewLimits& limits, double plotWidth);

}  // namespace rectifier::web
